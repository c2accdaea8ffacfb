/*
 * Picks quest rewards by weighted chance. Both weighted draws work alike: add up the weights, take
 * a random r below that total, then walk the entries until the running sum exceeds r. GemAmount
 * reads its weights from VarList, while Item derives them from what the player may still own.
 */
#include "game/lobby/reward/QuestRewardDraw.h"

#include <vector>

#include "engine/Random.h"
#include "game/core/VarList.h"

namespace QuestRewardDraw {

int GemAmount() {
    int total = 0;
    for (int w : VarList::questRewardGemProb)
        total += w;
    const int r = engine::Random::Range(0, total);
    int sum = 0;
    for (std::size_t i = 0; i < VarList::questRewardGemProb.size(); ++i) {
        // With weights 1 and 3, r = 0 stops at the first entry (1 > 0) and r = 1 at the second (4
        // > 1). A weight of 0 leaves the sum unchanged, so that entry is not picked.
        sum += VarList::questRewardGemProb[i];
        if (sum > r)
            return VarList::questRewardGemAmount[i];
    }
    return VarList::questRewardGemAmount.back();
}

Furniture Item(bool isCompletedFirstMission, const OrderedTable<int, C_ItemStaticInfo>& items,
               const std::function<int(int)>& owned) {
    Furniture out;
    if (!isCompletedFirstMission) {
        const int first = VarList::firstMissionRewardtemId;
        const C_ItemStaticInfo* info = items.Find(first);
        if (info && owned(first) < info->maxHaveAmount) {
            out.itemId = first;
            out.firstMission = true;
            return out;
        }
    }
    out.drawnByChance = engine::Random::Range(0, 100) < VarList::questRewardItemProb;
    if (!out.drawnByChance)
        return out;

    struct Candidate {
        int id;
        int weight;
    };
    std::vector<Candidate> candidates;
    int total = 0;
    for (const auto& [id, info] : items) {
        if (info.buyType == BuyType::Gem)
            continue;
        // With a maximum of 5 and 3 owned the weight is 2; at the maximum it is 0 and the item
        // drops out.
        const int weight = info.maxHaveAmount - owned(id);
        if (weight < 1)
            continue;
        candidates.push_back({id, weight});
        total += weight;
    }
    if (candidates.empty())
        return out;
    const int r = engine::Random::Range(0, total);
    int sum = 0;
    for (const Candidate& c : candidates) {
        sum += c.weight;
        if (sum > r) {
            out.itemId = c.id;
            break;
        }
    }
    return out;
}

} // namespace QuestRewardDraw
