/*
 * Looks up the application service and passes a pause change to the Driver first, then to the
 * service, which ignores a repeated state itself.
 */
#include "engine/services/Application.h"

#include "engine/Driver.h"
#include "engine/services/Services.h"

namespace engine {

ApplicationService& Application::service() {
    return Services::application();
}

void Application::NotifyPause(bool paused) {
    ApplicationService& app = service(); // throws without a Driver
    if (Driver::Current()->applicationPaused() != paused) {
        Driver::Current()->SetApplicationPaused(paused);
    }
    app.NotifyPause(paused);
}

} // namespace engine
