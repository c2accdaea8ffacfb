#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/core/lang/LanguageManager.h"
#include "support/TempDir.h"

namespace langtest {

// A driver with its preferences in a temporary folder and the log captured.
struct LangEnv {
    testsupport::TempDir dir;
    engine::Driver driver;
    LangEnv() {
        engine::Services::UsePersistentDataFolder(dir.path());
        Debug::ClearCaptured();
    }
};

// Builds a language manager whose scene settings are set before it wakes.
inline LanguageManager* MakeManager(std::function<void(LanguageManager&)> setup = {},
                                    const char* name = "Language") {
    engine::GameObject* root = engine::Instantiate([&] {
        auto* go = engine::GameObject::Create(name);
        auto* manager = go->AddComponent<LanguageManager>();
        if (setup)
            setup(*manager);
        return go;
    });
    return root->GetComponent<LanguageManager>();
}

inline Word MakeWord(std::string id, std::vector<Translated> texts) {
    return Word{std::move(id), std::move(texts)};
}

} // namespace langtest
