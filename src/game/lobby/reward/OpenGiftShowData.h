#pragma once
#include <functional>
#include <utility>

// The data of "OpenGiftShow": what runs when the gift has opened.
struct OpenGiftShowData {
    std::function<void()> callback;
    explicit OpenGiftShowData(std::function<void()> callback) : callback(std::move(callback)) {}
};
