#pragma once

// The game's currencies.
enum class AssetType { Coin, Gem, Heart, Key };
