#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/ObjectPool.h"
#include "game/core/SceneLink.h"
#include "game/core/board/ItemType.h"
#include "game/puzzle/board/BoardModel.h"
#include "game/puzzle/board/PopTimeline.h"
#include "game/puzzle/board/QuestType.h"
#include "game/puzzle/modes/camera/IPuzzleCamera.h"

class O_Block;

// Base of the puzzle boards, one per puzzle scene. It owns what every mode
// shares: the cell map and the cell centres, the input gate and the per-frame
// tap test, the group search, the clear test, gravity and column closing, and
// the pop effects. What differs by mode is a virtual operation that the mode
// boards override.
//
// The rules run on the BoardModel; the blocks' pictures follow its moves.
class O_Board : public engine::Component {
public:
    // --- scene settings (the mode board sets the sizes before it builds cells) ---
    int blockTypeCount = 0;
    int widthBlockCount = 0;
    int heightBlockCount = 0;
    engine::Ref<engine::ObjectPool> blockPool_Color;
    engine::Ref<engine::ObjectPool> blockPool_Bottom;
    engine::Ref<engine::ObjectPool> blockPool_Count;
    engine::Ref<engine::ObjectPool> blockPool_OneHit;
    engine::Ref<engine::ObjectPool> popBlockParticlePool;
    engine::Ref<engine::Transform> boardLeftBottomPos;
    engine::Ref<engine::Transform> boardRightBottomPos;

    // --- state, read here; only the board and its items change it ---
    // The colours in play, set when the mode board generates (Refill, colour picker).
    const std::vector<BlockType>& ExistBlockTypes() const { return existBlockTypes; }
    const std::vector<Cell>& LinkedBlocks() const { return linkedBlocks; }
    bool IsPossibleTouch() const { return isPossibleTouch; }
    ItemType NowItemState() const { return nowItemState; }
    QuestType NowQuestType() const { return nowQuestType; }
    float NormalBoardSize() const { return normalBoardSize; }

    // --- the cell map ---
    const BoardModel::Map& BlockList() const { return model_.Cells(); }
    const BoardModel& Model() const { return model_; }
    O_Block* BlockAt(Cell cell) const;
    // The block a tap at this screen point reaches through the main camera (the board's
    // back excluded), or null.
    O_Block* BlockAtScreenPoint(engine::Vector2 screen) const;
    // The blocks in the map's walk order.
    std::vector<O_Block*> Blocks() const;
    // Enters a block under a cell; a taken or outside cell is logged and refused.
    bool AddBlock(Cell cell, O_Block& block);
    bool RemoveBlock(Cell cell) { return model_.Remove(cell); }
    // Cell centres, filled when a board is built.
    const CellMap<engine::Vector3>& BlockPosList() const { return blockPosList_; }
    bool SetBlockPos(Cell cell, engine::Vector3 pos);
    // The centre of a cell from the corner markers' world positions now.
    engine::Vector3 CellCentre(Cell cell) const;
    // Enters the centre of every cell of the board in blockPosList.
    void FillBlockPosList();
    // A block of a kind from its pool, at a world position with no rotation.
    O_Block* TakeBlock(BlockKind kind, engine::Vector3 pos);

    // --- shared operations ---
    void CheckLinkedBlocks(Cell grid, BlockType blockType, DirType comesDir,
                           std::vector<Cell>& linked, bool isClearCheck) const {
        model_.CheckLinkedBlocks(grid, blockType, comesDir, linked, isClearCheck);
    }
    // True when no group of two colour blocks is left; refills linkedBlocks.
    bool CheckClear() { return model_.CheckClear(linkedBlocks); }
    void UpdateBoard(std::vector<Cell> linked);
    engine::Routine UpdateVertical(std::vector<Cell> linked, std::vector<int> _blockList);
    engine::Routine UpdateHorizon(std::vector<Cell> linked);
    // Counts the columns, removes the popped cells, falls and closes; stops at a
    // cell-map failure. What every mode's settle starts with.
    engine::Routine SettleBlocks(std::vector<Cell> linked);
    // True once a fall or close of this board ended at a cell-map failure.
    bool SettleFailed() const { return settleFailed_; }
    bool UpdateBlockGrid(Cell nowGrid, Cell newGrid);
    void ClearBlockList();
    void CreatePopBlockParticle(BlockType blockType, int popCountIndex, engine::Vector3 createPos,
                                float delayTime);
    engine::Routine CreatePopBlockParticleCor(BlockType blockType, int popCountIndex,
                                              engine::Vector3 createPos, float delayTime);
    bool IsPointerOverUIObject() const;
    // The camera the board shakes, set by the scene builder.
    template <class T> void SetCamera(T* camera) { camera_.Set(camera); }

    // --- the mode's operations ---
    // Every mode's entry points, in one list: the boards that do not need one keep the
    // base's "nothing" (a routine that waits one frame), so the quest and stage boards
    // override what they need without changing the base.
    virtual void FillEmpty() {}
    virtual void InitBoard(int stage,
                           const std::vector<std::pair<Cell, BlockType>>& settingBlockList) {}
    virtual void InitBoard(QuestType questType) {}
    virtual void InitBoard(int stage) {}
    virtual engine::Routine InitBoardCor(QuestType questType, int startHeight);
    virtual engine::Routine InitBoardCor(int startHeight);
    virtual engine::Routine UpdateBoardCor(std::vector<Cell> linked);
    virtual void TouchBlock(O_Block* block) {}
    virtual bool FocusBlocks(std::vector<Cell>& linked) { return true; }
    virtual bool PopBlocks(std::vector<Cell>& linked, bool isGainScore) { return true; }
    virtual engine::Routine PopBlocksCor(std::vector<Cell> linked, int gainScoreBlockCount);
    virtual void UnfocusAllBlocks() {}
    virtual void ClearPopBlock();
    virtual engine::Routine ClearPopBlockCor();

protected:
    // The creation hook: the board's scale for the screen's aspect.
    void Awake() override;
    // The tap test.
    void Update() override;

    std::vector<BlockType> existBlockTypes;
    // The working selection: the last search's group, or the cells an item chose.
    std::vector<Cell> linkedBlocks;
    // The input gate: taps act only while it is open.
    bool isPossibleTouch = false;
    ItemType nowItemState = ItemType::None;
    QuestType nowQuestType = QuestType::None;
    float normalBoardSize = 1.0f;
    BoardModel model_;
    CellMap<engine::Vector3> blockPosList_;

    IPuzzleCamera* Camera();
    // Shows the blocks row by row from `startHeight` up, one row every 0.1 s.
    engine::Routine RevealRows(int startHeight);
    // A group's pop, block by block in group order with the shrinking gaps: each block
    // pops (a count block takes one hit and, while it stands, is added to `survivors`),
    // bursts its effect and, from the sixth on, shakes the camera. `comboPerBlock`
    // restarts the colour pitch at every block instead of once for the group. A cell
    // without a block is logged and passed over. `survivors` must outlive the routine.
    engine::Routine PopCellsInOrder(std::vector<Cell> linked, bool comboPerBlock,
                                    std::vector<Cell>* survivors,
                                    PopGapRule gapRule = PopGapRule::Shrinking);
    // The end sweep's pops: every block shakes, and after 1.01 s (none on an empty
    // board) the rows pop from the top, left to right, with the shrinking gaps counted
    // in rows, each block bursting and shaking the camera. `beforePop` runs before each
    // block pops. The swept blocks stay in the cell map. With a constant gap every
    // block waits the first gap.
    engine::Routine SweepRows(std::function<void()> beforePop,
                              PopGapRule gapRule = PopGapRule::Shrinking);

    // --- shared building steps of the colour boards ---
    // Enters a stored board's blocks from the colour pool at a cell size of 1/width.
    // A stored map is outside data: a cell off the board, a cell given twice or a
    // type no colour block holds is left out with an error line.
    void PlaceSavedColorBlocks(const std::vector<std::pair<Cell, BlockType>>& settingBlockList);
    // Every block's picture at once, rows from the bottom.
    void ShowAllBlocks();
    // The colours on the board, in the order Blue, Red, Purple, Yellow, Green.
    std::vector<BlockType> ColorsOnBoard() const;
    // Refill: a colour block drawn from existBlockTypes in every empty cell of the
    // width x height board, columns from the left; the input closes and the new
    // blocks are revealed from the lowest filled row.
    void FillEmptyCells();

private:
    // The board's item operations work on its selection, gate and armed item.
    friend class BoardItems;

    engine::Routine WaitOneFrame();
    void StartMoves(const MoveStep& step);
    bool settleFailed_ = false;
    SceneLink<IPuzzleCamera> camera_;
};
