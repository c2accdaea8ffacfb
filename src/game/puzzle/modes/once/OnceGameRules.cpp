/*
 * Works out the one-off game's numbers from plain inputs, without touching a scene or a save.
 * Skill sums run through 64-bit steps and are clamped back to int each time. ComputeOnceGameSkills
 * first seeds its tables with zeros, then adds up the owned pieces, then the extra items, and last
 * folds the all-colours bonus into each colour.
 */
#include "game/puzzle/modes/once/OnceGameRules.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/Engine.h"

namespace {

// Skill sums can come from large owned counts; keep them in range instead of wrapping.
int Saturate(std::int64_t v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Widens the target before adding, so the sum is clamped at the int limit: a target at the maximum
// stays there when 1 is added.
void AddTo(int& target, std::int64_t amount) {
    target = Saturate(static_cast<std::int64_t>(target) + amount);
}

} // namespace

// The cast cuts the fraction off: 12345 gives 1234.5 and so 1234. A float holds integers exactly
// only up to 16777216, so rewriting this in integers or doubles could shift larger results.
int OnceGameStartScore(int topScore) {
    const float best = static_cast<float>(topScore);
    const float tenth = best * 0.1f;
    return static_cast<int>(tenth);
}

int PopBaseScore(int blockCount, int basicGainScore, int basicScoreAddAmount, int scoreAddAmount) {
    if (blockCount <= 2)
        return basicGainScore;
    // k counts the blocks beyond the third, and k * (k - 1) / 2 is the sum 0 + 1 + ... + (k - 1)
    // of the growing steps. With 100, 200, 100 and 5 blocks, k is 2: 300 + 2 * 300 + 100 * 1 =
    // 1000.
    const std::int64_t k = blockCount - 3;
    return Saturate(basicGainScore + basicScoreAddAmount +
                    k * (basicScoreAddAmount + scoreAddAmount) +
                    scoreAddAmount * (k * (k - 1) / 2));
}

OnceGameSkills ComputeOnceGameSkills(const std::map<SecureInt, SecureInt>& haveItemCount,
                                     const OrderedTable<int, C_ItemStaticInfo>& itemStaticInfo,
                                     const AddictionalInGameItemData::Counts* addictionalCount) {
    OnceGameSkills skills;
    // addColor and addItem below only change entries that exist, so a colour or item not seeded
    // here would lose its bonus silently. The order of seeding is the order of the tables.
    for (BlockType c :
         {BlockType::Blue, BlockType::Red, BlockType::Yellow, BlockType::Green, BlockType::Purple})
        skills.blockBonusScore.TryAdd(c, 0);
    for (ItemType t : {ItemType::BlockShuffle, ItemType::ChangeColor, ItemType::Destroy1Block,
                       ItemType::DestroyAll1Color, ItemType::Refill})
        skills.itemCount.TryAdd(t, SecureInt(0));

    auto addItem = [&](ItemType t, std::int64_t amount) {
        if (SecureInt* count = skills.itemCount.Find(t)) {
            // AddTo needs a plain int, so the SecureInt is read out, changed and written back.
            int v = *count;
            AddTo(v, amount);
            *count = v;
        }
    };
    auto addColor = [&](BlockType c, std::int64_t amount) {
        if (int* bonus = skills.blockBonusScore.Find(c))
            AddTo(*bonus, amount);
    };

    int allSum = 0;
    int remainSum = 0;
    for (const auto& [id, owned] : haveItemCount) {
        const int itemId = id;
        const C_ItemStaticInfo* info = itemStaticInfo.Find(itemId);
        if (!info) {
            Debug::LogWarning("Owned item " + std::to_string(itemId) +
                              " is not in the item table; its skill is skipped.");
            continue;
        }
        // Both factors are widened before multiplying, since large counts could overflow an int
        // product. Three pieces with an effect of 2 give 6.
        const std::int64_t b =
            static_cast<std::int64_t>(int(owned)) * static_cast<std::int64_t>(info->skillEffect);
        // A skill type without a case adds nothing.
        switch (info->skillType) {
        case SkillType::AddScore_RedBlock:
            addColor(BlockType::Red, b);
            break;
        case SkillType::AddScore_BlueBlock:
            addColor(BlockType::Blue, b);
            break;
        case SkillType::AddScore_YellowBlock:
            addColor(BlockType::Yellow, b);
            break;
        case SkillType::AddScore_GreenBlock:
            addColor(BlockType::Green, b);
            break;
        case SkillType::AddScore_PurpleBlock:
            addColor(BlockType::Purple, b);
            break;
        case SkillType::AddScore_AllBlock:
            AddTo(allSum, b);
            break;
        case SkillType::AddScore_RemainBlock:
            AddTo(remainSum, b);
            break;
        case SkillType::AddMove:
            AddTo(skills.addMove, b);
            break;
        case SkillType::AddItem_Destroy1Block:
            addItem(ItemType::Destroy1Block, b);
            break;
        case SkillType::AddItem_ChangeColor:
            addItem(ItemType::ChangeColor, b);
            break;
        case SkillType::AddItem_BlockShuffle:
            addItem(ItemType::BlockShuffle, b);
            break;
        case SkillType::AddItem_DestroyAll1Color:
            addItem(ItemType::DestroyAll1Color, b);
            break;
        case SkillType::AddItem_Refill:
            addItem(ItemType::Refill, b);
            break;
        }
    }

    if (addictionalCount)
        for (ItemType t : {ItemType::Destroy1Block, ItemType::ChangeColor, ItemType::BlockShuffle,
                           ItemType::DestroyAll1Color, ItemType::Refill})
            if (const SecureInt* extra = addictionalCount->Find(t))
                addItem(t, int(*extra));

    skills.remainBlockBonusScore = remainSum;
    skills.allBlockBonusScore = allSum;
    // Done after the loop, when allSum is complete. Red 5 and all-colours 2 give Red 7 and 2 for
    // the other colours; allBlockBonusScore is kept beside them, and adding it to a pop again
    // would count it twice.
    for (BlockType c :
         {BlockType::Red, BlockType::Blue, BlockType::Yellow, BlockType::Green, BlockType::Purple})
        addColor(c, allSum);
    return skills;
}
