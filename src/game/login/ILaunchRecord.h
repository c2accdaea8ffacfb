#pragma once
#include <functional>

#include <nlohmann/json.hpp>

// What the login needs of the player record: load the stored record, or make and save a
// new one. The player record implements it; the composition root hands it to the login.
class ILaunchRecord {
public:
    virtual ~ILaunchRecord() = default;
    // Fills the record from the stored "users/<uid>" value.
    virtual void LoadUser(const nlohmann::json& userData) = 0;
    // Makes a new record and saves it; exactly one callback runs once the save has ended.
    virtual void NewUser(std::function<void()> successCallBack,
                         std::function<void()> failedCallBack) = 0;
};
