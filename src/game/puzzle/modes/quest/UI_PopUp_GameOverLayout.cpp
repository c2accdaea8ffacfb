#include "game/puzzle/modes/quest/UI_PopUp_GameOver.h"

#include "engine/ui/Button.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The game-over pop-up: the failed mission's caption, the consolation coins and the
// lobby button.

namespace {

using engine::Transform;
using ui_build::Bold;
using ui_build::Label;
using ui_build::Picture;

} // namespace

UI_PopUp_GameOver* UI_PopUp_GameOver::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, parent, {880, 900}, Translate::Text("미션실패"));
    Transform* panel = frame.panel->transform();
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_GameOver>(frame, kPopUpId);

    Label(panel, "ContentText", Translate::Text("미션실패텍스트"), 42, {780, 140}, {0, 220});
    Picture(panel, "CoinGlow", "Glow_Ring", {300, 300}, {0, 30},
            engine::Color(1.0f, 0.9f, 0.5f, 0.6f));
    Picture(panel, "CoinImage", "Icon_Coin", {170, 170}, {0, 30});
    // The scene's text keeps "&x": the opening puts the coins in its place.
    popUp->gainCoinText =
        Bold(Label(panel, "GainCoinText", Translate::Text("미션실패코인획득텍스트"), 50, {780, 90},
                   {0, -120}));

    engine::Button* lobby = ui_build::AddButton(frame.panel, "LobbyButton", "Button_Blue",
                                                {420, 150}, {0, 130}, Translate::Text("로비"));
    ui_build::OnClick(lobby, popUp, &UI_PopUp_GameOver::ClickGoLobby);

    popUp->isVertical = true;
    frame.root->SetActive(true);
    return popUp;
}
