/*
 * Builds the store pop-up's object tree in code and hands its parts to the UI_PopUp_Store
 * component. Create makes the frame, the scroll and the component, then runs one helper per
 * section; each helper appends its objects to the same content and stores the references the
 * pop-up later works with. The order of the helper calls is the order of the sections on screen,
 * and the order of the push_back calls is the index the pop-up uses for cards, buttons and prices.
 * The root is activated last, when the fields are filled. Price and countdown labels are created
 * empty here.
 */
#include <array>

#include "engine/ui/GridLayoutGroup.h"
#include "game/core/Translate.h"
#include "game/player/M_DataManager.h"
#include "game/store/furniture/UI_StoreItemElement.h"
#include "game/store/shop/StoreLayout.h"
#include "game/store/shop/UI_PopUp_Store.h"

namespace {

using namespace ui_build;
using engine::Transform;

constexpr float kPanelWidth = 1040;
constexpr float kPanelHeight = 1700;
// Width left for a section: the 1040 panel less 40 for the scroll, less the content group's
// padding of 10 on either side. Changing one of these means changing this too.
constexpr float kContentWidth = 980;
// For display only. The grants file pays from its own copy of these amounts, so the two have to be
// kept equal or the panel promises something else than the player gets.
constexpr int kPackage0Gems = 2500;
constexpr std::array<int, kDailyProductTypeCount> kPackageCoins{150000, 50000,  80000, 130000,
                                                                200000, 300000, 50000};

// Through `out` the caller gets the section object itself, either to hang a countdown or button
// beside the ribbon or to keep its transform as a scroll target. Callers that need neither leave
// it null.
engine::Text* Header(Transform* content, const std::string& name, const char* titleKey,
                     engine::GameObject** out = nullptr) {
    engine::GameObject* go = store_layout::Section(content, name, 110);
    Picture(go->transform(), "Plate", "Panel_Ribbon", {620, 96}, {0, 0});
    if (out)
        *out = go;
    return Bold(
        Label(go->transform(), "Title", Translate::Text(titleKey), 44, {560, 80}, {0, 4}, kWhite));
}

// A 3-column grid section holding `rows` rows of cells.
engine::GameObject* Grid(Transform* content, const std::string& name, engine::Vector2 cell,
                         int rows) {
    // Cell heights, the 20 gaps between rows, and 20 for the top and bottom padding: two rows of
    // 250 give 540, two rows of 400 give 840. The gap and padding figures must match the spacing
    // and padding set below.
    engine::GameObject* go =
        store_layout::Section(content, name, rows * cell.y + (rows - 1) * 20 + 20);
    auto* grid = go->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = cell;
    grid->spacing = {20, 20};
    grid->padding = {10, 10, 10, 10};
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    return go;
}

// A dark cover with a caption over `parent`'s area of `size`.
engine::GameObject* Cover(Transform* parent, const std::string& name, engine::Vector2 size,
                          engine::Vector2 pos, const char* captionKey) {
    // Callers add the cover after the button it hides, so it is drawn on top. Its image stays a
    // raycast target, unlike the section plates, so a tap on an active cover does not reach the
    // button.
    engine::GameObject* cover = Child(parent, name, size, pos);
    AddImage(cover, "Panel_Dark", engine::Color(1, 1, 1, 0.85f), true);
    Bold(Label(cover->transform(), "Label", Translate::Text(captionKey), 38, {size.x - 20, 70},
               {0, 0}, kWhite));
    return cover;
}

// The text is put together once, when the panel is built. Package0 reads as 2500 gems + 150000
// coins; the other kinds name their furniture piece in place of the gems.
std::string PackageContents(DailyProductType type) {
    const int t = static_cast<int>(type);
    const std::string coins =
        std::to_string(kPackageCoins[static_cast<std::size_t>(t)]) + " " + Translate::Text("코인");
    if (type == DailyProductType::Package0)
        return std::to_string(kPackage0Gems) + " " + Translate::Text("보석") + " + " + coins;
    const int itemId = DailyProductItemId(type);
    const M_DataManager* data = M_DataManager::Instance();
    // Without the data manager or the item's entry the panel shows the bare item id instead of a
    // name, so the store can still be built.
    const C_ItemStaticInfo* item = data ? data->itemStaticInfo.Find(itemId) : nullptr;
    return (item ? item->ItemName() : std::to_string(itemId)) + " + " + coins;
}

} // namespace

// Builds one pack card, with its pack number in `index`. Amount and price start as empty labels,
// and buyButtonTrans is kept because the pop-up uses the button as the start point for flying
// icons.
UI_BuyAssetElement* UI_BuyAssetElement::Create(Transform* parent, AssetType assetType, int index) {
    const bool gem = assetType == AssetType::Gem;
    engine::GameObject* go = engine::GameObject::Create(
        std::string(gem ? "GemPack" : "CoinPack") + std::to_string(index), parent);
    Place(go, {0.5f, 0.5f}, {300, 250}, {0, 0});
    AddImage(go, "Panel_Inner", kWhite, true)->raycastTarget = false;
    Transform* t = go->transform();
    // The icon grows with the pack: 70, 84 and 98 for index 0, 1 and 2.
    Picture(t, "Icon", gem ? "Icon_Gem" : "Icon_Coin", {70 + 14.0f * index, 70 + 14.0f * index},
            {0, 60});
    engine::Text* amount = Bold(Label(t, "Amount", "", 34, {280, 44}, {0, -8}));
    engine::Button* buy =
        PlateButton(t, "BuyButton", gem ? "Button_Blue" : "Button_Green", {240, 76}, {0, -78});
    if (!gem)
        Picture(buy->transform(), "GemIcon", "Icon_Gem", {42, 42}, {-76, 2});
    // A coin pack shares its button with a gem icon that ends at x -55, so its price is narrowed
    // to 150 and shifted by 24 to start at -51. A gem pack has no icon there and its price gets
    // the full centred width.
    engine::Text* price = Bold(Label(buy->transform(), "Price", "", 32, {gem ? 220.0f : 150.0f, 60},
                                     {gem ? 0.0f : 24.0f, 2}, kWhite));
    auto* card = go->AddComponent<UI_BuyAssetElement>();
    card->assetType = assetType;
    card->index = index;
    card->amountText = amount;
    card->priceText = price;
    card->buyButtonTrans = buy->transform();
    OnClick(buy, card, &UI_BuyAssetElement::ClickBuyAsset);
    return card;
}

namespace {

// The currency packs under their header: coin packs, then gem packs.
void AddPacks(Transform* content, UI_PopUp_Store* popUp) {
    engine::GameObject* header = nullptr;
    Header(content, "AssetHeader", "재화", &header);
    popUp->assetHeaderTrans = header->transform();
    engine::GameObject* packs = Grid(content, "Packs", {300, 250}, 2);
    // Fills assetElements with coin packs at 0 to 2 and gem packs at 3 to 5, while each button
    // list runs 0 to 2 for its own currency. CompleteBuyGem looks up buyGemButtons by pack number,
    // so the inner order matters.
    for (AssetType type : {AssetType::Coin, AssetType::Gem})
        for (int i = 0; i < 3; ++i) {
            UI_BuyAssetElement* card = UI_BuyAssetElement::Create(packs->transform(), type, i);
            popUp->assetElements.push_back(card);
            (type == AssetType::Coin ? popUp->buyCoinButtons : popUp->buyGemButtons)
                .push_back(card->buyButtonTrans);
        }
}

// The daily sale with its countdown, refresh button, VIP ribbon and the VIP cover.
void AddSale(Transform* content, UI_PopUp_Store* popUp) {
    engine::GameObject* header = nullptr;
    Header(content, "SaleHeader", "일일세일", &header);
    popUp->dailySaleRemainTimeText =
        Label(header->transform(), "RemainTime", "", 30, {200, 50}, {-390, 0});
    engine::Button* refresh =
        PlateButton(header->transform(), "RefreshButton", "Button_Orange", {170, 84}, {400, 0});
    Picture(refresh->transform(), "Icon", "Icon_Video", {56, 56}, {0, 2});
    // Kept as a whole object so that the pop-up can hide the button together with its icon.
    popUp->dailySaleRefreshPanel = refresh->gameObject();
    OnClick(refresh, popUp, &UI_PopUp_Store::ClickRefreshAds);
    engine::GameObject* ribbon = Child(header->transform(), "VipRibbon", {150, 60}, {-400, 40});
    AddImage(ribbon, "Badge_Gold", kWhite, true)->raycastTarget = false;
    Bold(
        Label(ribbon->transform(), "Label", Translate::Text("VIP"), 30, {140, 50}, {0, 0}, kWhite));
    popUp->vipRibbonObject = ribbon;

    engine::GameObject* sale = Grid(content, "Sale", {300, 400}, 2);
    // The cards must be created before the cover below: later siblings are drawn over earlier
    // ones.
    for (int i = 0; i < 6; ++i)
        popUp->dailySaleElements.push_back(UI_DailySaleElement::Create(sale->transform(), i));
    // Over the cards, outside the grid's layout.
    engine::GameObject* cover = Child(sale->transform(), "VipCover", {kContentWidth, 840}, {0, 0});
    // Otherwise the grid would treat the cover as one more cell and squeeze it to 300 by 400. Its
    // own size spans the section: 840 is two rows of 400 plus the gap and padding.
    cover->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    AddImage(cover, "Panel_Dark", engine::Color(1, 1, 1, 0.85f), true);
    auto* coverButton = cover->AddComponent<engine::Button>();
    Picture(cover->transform(), "VipIcon", "Icon_Vip", {140, 140}, {0, 80});
    Bold(Label(cover->transform(), "Label", Translate::Text("VIP전용"), 44, {800, 80}, {0, -40},
               kWhite));
    popUp->vipDailySalesCoverObject = cover;
    // The cover is itself a button, so a tap on a covered card lands in ClickVipCover and not on
    // the card.
    OnClick(coverButton, popUp, &UI_PopUp_Store::ClickVipCover);
}

// Today's package: one panel per kind, a shared cover over the buy button.
void AddPackage(Transform* content, UI_PopUp_Store* popUp) {
    engine::GameObject* header = nullptr;
    Header(content, "PackageHeader", "오늘의패키지", &header);
    popUp->dailyProductRemainTimeText =
        Label(header->transform(), "RemainTime", "", 30, {200, 50}, {-390, 0});
    engine::GameObject* package = store_layout::Section(content, "Package", 330);
    AddImage(package, "Panel_Inner", kWhite, true)->raycastTarget = false;
    // The panels lie on top of each other at the same spot, to be shown one at a time. The loop
    // follows DailyProductType, which makes the enum value the index into both dailyProduct and
    // packagePriceText.
    for (int t = 0; t < kDailyProductTypeCount; ++t) {
        const auto type = static_cast<DailyProductType>(t);
        engine::GameObject* p = Child(package->transform(), "Package" + std::to_string(t),
                                      {kContentWidth - 40, 310}, {0, 0});
        Picture(p->transform(), "Icon",
                type == DailyProductType::Package0
                    ? std::string("Icon_Chest")
                    : C_ItemStaticInfo::ThumbnailName(DailyProductItemId(type)),
                {180, 180}, {-340, 20});
        Bold(Label(p->transform(), "Contents", PackageContents(type), 36, {560, 120}, {60, 60}));
        engine::Button* buy =
            PlateButton(p->transform(), "BuyButton", "Button_Blue", {300, 100}, {60, -80});
        popUp->packagePriceText.push_back(
            Bold(Label(buy->transform(), "Price", "", 40, {280, 80}, {0, 2}, kWhite)));
        OnClick(buy, popUp, [t](UI_PopUp_Store& s) { s.ClickDailyProduct(t); });
        popUp->dailyProduct.push_back(p);
    }
    // One cover serves every panel because each buy button sits at the same place, {60, -80}. At
    // 320 by 110 it overlaps the 300 by 100 button a little on all sides, and being added after
    // the loop it lies above the panels.
    popUp->dailyProductCoverImage =
        Cover(package->transform(), "Cover", {320, 110}, {60, -80}, "구매완료");
}

// Gem furniture: one slot per gem-bought item, in a sideways row.
void AddGemFurniture(Transform* content, UI_PopUp_Store* popUp) {
    Header(content, "GemFurnitureHeader", "보석가구");
    engine::GameObject* row = store_layout::Section(content, "GemFurniture", 500);
    store_layout::Scroll gems =
        store_layout::AddScroll(row->transform(), "Row", {kContentWidth, 500}, {0, 0}, false);
    auto* line = gems.content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    line->spacing = 20;
    line->padding = {10, 10, 15, 15};
    const M_DataManager* data = M_DataManager::Instance();
    // The number of slots is fixed here, so the item data has to be loaded before the store is
    // created. With no data manager or an empty list the header stands over an empty row.
    const std::size_t slots = data ? data->gemFurnitureList.size() : 0;
    for (std::size_t i = 0; i < slots; ++i) {
        UI_StoreItemElement* card =
            UI_StoreItemElement::Create(gems.content->transform(), "Slot" + std::to_string(i));
        // Tells the horizontal group how wide a card wants to be. Three cards take 3 * 300 + 2 *
        // 20 + 20 = 960 and fit the 980 wide row; a fourth brings it to 1280, and the row has to
        // scroll.
        card->gameObject()->AddComponent<engine::LayoutElement>()->preferredWidth = 300;
        popUp->gemFurnitureElements.push_back(card);
    }
}

// The VIP package with its cover, and the restore button under it.
void AddVip(Transform* content, UI_PopUp_Store* popUp) {
    engine::GameObject* header = nullptr;
    Header(content, "VipHeader", "VIP패키지", &header);
    popUp->vipHeaderTrans = header->transform();
    engine::GameObject* vip = store_layout::Section(content, "Vip", 330);
    AddImage(vip, "Panel_Inner", kWhite, true)->raycastTarget = false;
    Picture(vip->transform(), "Icon", "Icon_Vip", {180, 180}, {-340, 20});
    Bold(Label(vip->transform(), "Contents", Translate::Text("VIP혜택텍스트"), 32, {560, 140},
               {60, 60}));
    engine::Button* buy =
        PlateButton(vip->transform(), "BuyButton", "Button_Purple", {300, 100}, {60, -80});
    popUp->vipPriceText = Bold(Label(buy->transform(), "Price", "", 40, {280, 80}, {0, 2}, kWhite));
    // Same size and place as the package cover, so it fits over this buy button in the same way.
    // It is switched on when the VIP grant is saved.
    popUp->vipBuyCoverObject = Cover(vip->transform(), "Cover", {320, 110}, {60, -80}, "구매완료");
    OnClick(buy, popUp, &UI_PopUp_Store::ClickBuyVipPackage);

    engine::GameObject* row = store_layout::Section(content, "RestoreRow", 110);
    engine::Button* restore =
        PlateButton(row->transform(), "RestoreButton", "Button_Gray", {360, 90}, {0, 0});
    Bold(Label(restore->transform(), "Label", Translate::Text("구매복원"), 34, {340, 70}, {0, 2},
               kWhite));
    OnClick(restore, popUp, &UI_PopUp_Store::ClickRestore);
}

} // namespace

// The store slides up from below; its ribbon sits over the panel's top edge and jumps up a
// little once the panel is in. The scroll's sections stack in one vertical layout group.
UI_PopUp_Store* UI_PopUp_Store::Create(Transform* popUpsParent, bool isLobby) {
    auto frame = BuildPopUpFrame(kPopUpId, popUpsParent, {kPanelWidth, kPanelHeight},
                                 Translate::Text("상점"));
    Transform* panel = frame.panel->transform();
    Transform* deco = panel->Find("Header");
    engine::Button* close = IconButton(panel, "CloseButton", kCloseBackSprite, kCloseSprite,
                                       {kPanelWidth / 2 - 70, kPanelHeight / 2 - 70});
    store_layout::Scroll scroll = store_layout::AddScroll(
        panel, "Scroll", {kPanelWidth - 40, kPanelHeight - 200}, {0, -70}, true);
    Transform* content = scroll.content->transform();
    auto* group = scroll.content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = true;
    group->spacing = 16;
    group->padding = {10, 10, 20, 30};

    auto* popUp = frame.root->AddComponent<UI_PopUp_Store>();
    // Fields first: the creation hook (at the activation below) reads them.
    popUp->popUpId = kPopUpId;
    // The moving part is the panel alone; the backdrop is handed over separately and does not
    // travel with it.
    popUp->popUpTrans = frame.panel;
    popUp->popUpBackImage = frame.backdrop;
    popUp->isLobby = isLobby;
    popUp->scrollRect = scroll.scroll;
    popUp->groupView = group;
    // Start and end of the slide: the panel waits 2000 below the centre, more than its own height
    // of 1700, and comes to rest at -40.
    popUp->popUpMoveBeforePos = {0, -2000, 0};
    popUp->popUpMoveAfterPos = {0, -40, 0};
    // A frame without a "Header" child leaves topDecoTrans unset. Otherwise the rest position is
    // read from the frame, so the 40 unit jump follows if the frame's ribbon is moved.
    if (deco) {
        popUp->topDecoTrans = deco;
        popUp->topDecoFirstPos = deco->localPosition();
        popUp->topDecoMovePos = deco->localPosition() + engine::Vector3(0, 40, 0);
    }
    AddPacks(content, popUp);
    AddSale(content, popUp);
    AddPackage(content, popUp);
    AddGemFurniture(content, popUp);
    AddVip(content, popUp);
    OnClick(close, popUp, [](UI_PopUp_Store& s) { s.ClosePopUp(); });
    frame.root->SetActive(true);
    return popUp;
}
