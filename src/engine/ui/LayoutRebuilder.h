#pragma once
// The layout pass of an interface tree, in the usual order: widths bottom-up then top-down,
// then heights bottom-up then top-down, so wrapped texts know their width before their height.
namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

} // namespace engine
