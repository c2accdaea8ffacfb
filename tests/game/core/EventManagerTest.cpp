#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/M_EventManager.h"
#include "game/core/board/BlockType.h"
#include "game/core/board/ItemType.h"
#include "game/marketing/RewardAdsType.h"
#include "support/EventChecks.h"

namespace {

using VarnelLibrary::EventSystem::EventManager;

// A listening component: logs its name on each call and runs an optional action. It hears
// any event, whatever its parameter type.
class Hearer : public engine::Component {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    std::function<void()> action;

    template <class P> void OnEvent(EVENT_TYPE, engine::Object* sender, const P& param) {
        log->push_back(label);
        lastSender = sender;
        lastParam = param;
        if (action)
            action();
    }
    template <class P> void OtherHandler(EVENT_TYPE, engine::Object*, const P&) {
        log->push_back("other");
    }

    template <EVENT_TYPE E = EVENT_TYPE::USE_ITEM> EventManager::OnEvent Listener() {
        return EventManager::OnEvent::Of<E>(this, &Hearer::OnEvent);
    }

    engine::Object* lastSender = nullptr;
    std::any lastParam;
};

class EventManagerTest : public ::testing::Test {
protected:
    engine::Driver driver;
    EventManager* bus = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        auto* go = engine::GameObject::Create("EventManager");
        go->AddComponent<M_EventManager>();
        bus = EventManager::Instance();
        ASSERT_NE(bus, nullptr);
    }

    Hearer* Make(const std::string& label) {
        auto* h = engine::GameObject::Create(label)->AddComponent<Hearer>();
        h->label = label;
        h->log = &log;
        return h;
    }
    // Posts E with a default value.
    template <EVENT_TYPE E = EVENT_TYPE::USE_ITEM> void Post() {
        log.clear();
        bus->PostNotification<E>(nullptr, EventParam_t<E>{});
    }
};

TEST_F(EventManagerTest, ListenersAreCalledInOrderAndDuplicatesTwice) {
    Post();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::USE_ITEM), nullptr); // posting creates no list

    Hearer* a = Make("a");
    Hearer* b = Make("b");
    bus->AddListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OnEvent);
    bus->AddListener<EVENT_TYPE::USE_ITEM>(b, &Hearer::OnEvent);
    bus->AddListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OnEvent);
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));

    // A listener built anew removes one occurrence: the first.
    bus->RemoveListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OnEvent);
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));

    // Not added, other method, other event: nothing changes.
    Hearer* c = Make("c");
    bus->RemoveListener<EVENT_TYPE::USE_ITEM>(c, &Hearer::OnEvent);
    bus->RemoveListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OtherHandler);
    bus->RemoveListener<EVENT_TYPE::BUY_FURNITURE>(a, &Hearer::OnEvent);
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::BUY_FURNITURE), nullptr);
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));

    // An emptied list stays.
    bus->RemoveListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OnEvent);
    bus->RemoveListener<EVENT_TYPE::USE_ITEM>(b, &Hearer::OnEvent);
    ASSERT_NE(bus->GetListeners(EVENT_TYPE::USE_ITEM), nullptr);
    EXPECT_TRUE(bus->GetListeners(EVENT_TYPE::USE_ITEM)->empty());
}

TEST_F(EventManagerTest, ListenerEqualityIsObjectAndMethod) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    EXPECT_TRUE(a->Listener() == a->Listener());
    EXPECT_FALSE(a->Listener() == b->Listener());
    EXPECT_FALSE(a->Listener() ==
                 EventManager::OnEvent::Of<EVENT_TYPE::USE_ITEM>(a, &Hearer::OtherHandler));
    // The same method heard for another event is another listener.
    EXPECT_FALSE(a->Listener() == a->Listener<EVENT_TYPE::REDUCE_ITEM_COUNT>());
}

TEST_F(EventManagerTest, SenderAndParamReachTheListener) {
    Hearer* a = Make("a");
    bus->AddListener<EVENT_TYPE::CREATE_ITEM_IN_ROOM>(a, &Hearer::OnEvent);
    bus->PostNotification<EVENT_TYPE::CREATE_ITEM_IN_ROOM>(a, 105);
    EXPECT_EQ(a->lastSender, a);
    ASSERT_EQ(a->lastParam.type(), typeid(int));
    EXPECT_EQ(std::any_cast<int>(a->lastParam), 105);

    // The value reaches the listener as posted, not a copy made on the way.
    bus->AddListener<EVENT_TYPE::CHANGE_SHADOW_COLOR>(a, &Hearer::OnEvent);
    bus->PostNotification<EVENT_TYPE::CHANGE_SHADOW_COLOR>(a, {0.25f, 0.5f, 0.75f, 1});
    ASSERT_EQ(a->lastParam.type(), typeid(engine::Color));
    EXPECT_EQ(std::any_cast<engine::Color>(a->lastParam).g, 0.5f);

    // The event that carries nothing is posted without a value.
    bus->AddListener<EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON>(a, &Hearer::OnEvent);
    log.clear();
    bus->PostNotification<EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON>(nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(a->lastParam.type(), typeid(NoParam));
}

// Each event takes exactly its own parameter type, at the post and at the listener: no
// conversion, not even int to bool, and no post without a value where one is due.
TEST(EventTyping, WrongPostsAndHandlersDoNotBuild) {
    using namespace event_checks;
    using Counts = OrderedTable<ItemType, SecureInt>;
    static_assert(Posts<EVENT_TYPE::USE_ITEM, ItemType>);
    static_assert(Posts<EVENT_TYPE::USE_ITEM, const ItemType&>);
    static_assert(Posts<EVENT_TYPE::INIT_ITEM_COUNT, Counts>);
    static_assert(Posts<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE, bool>);
    static_assert(Posts<EVENT_TYPE::BUY_FURNITURE, int>);
    static_assert(PostsNothing<EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON>);

    static_assert(!Posts<EVENT_TYPE::USE_ITEM, int>);
    static_assert(!Posts<EVENT_TYPE::USE_ITEM, BlockType>);
    static_assert(!Posts<EVENT_TYPE::USE_CHANGE_COLOR, ItemType>);
    static_assert(!Posts<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE, int>);
    static_assert(!Posts<EVENT_TYPE::BUY_FURNITURE, bool>);
    static_assert(!Posts<EVENT_TYPE::BUY_FURNITURE, long>);
    static_assert(!Posts<EVENT_TYPE::INIT_ITEM_COUNT, std::map<ItemType, int>>);
    static_assert(!Posts<EVENT_TYPE::COMPLETE_REWARD_ADS, std::any>);
    static_assert(!PostsNothing<EVENT_TYPE::USE_ITEM>);
    static_assert(!Posts<EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON, int>);

    using OnItem = void (Hearer::*)(EVENT_TYPE, engine::Object*, const ItemType&);
    using OnColor = void (Hearer::*)(EVENT_TYPE, engine::Object*, const BlockType&);
    using OnItemByValue = void (Hearer::*)(EVENT_TYPE, engine::Object*, ItemType);
    using OnAds = void (Hearer::*)(EVENT_TYPE, engine::Object*, const RewardAdsType&);
    static_assert(Hears<EVENT_TYPE::USE_ITEM, Hearer, OnItem>);
    static_assert(Hears<EVENT_TYPE::REDUCE_ITEM_COUNT, Hearer, OnItem>);
    static_assert(Hears<EVENT_TYPE::COMPLETE_REWARD_ADS, Hearer, OnAds>);
    static_assert(!Hears<EVENT_TYPE::USE_ITEM, Hearer, OnColor>);
    static_assert(!Hears<EVENT_TYPE::USE_CHANGE_COLOR, Hearer, OnItem>);
    static_assert(!Hears<EVENT_TYPE::USE_ITEM, Hearer, OnItemByValue>);
    static_assert(!Hears<EVENT_TYPE::COMPLETE_IAP_PRODUCT, Hearer, OnAds>);
}

// The walk reads the list's length before each step, so changes during a post show.
TEST_F(EventManagerTest, ChangesDuringAPostFollowTheIndexWalk) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    Hearer* c = Make("c");
    Hearer* late = Make("late");
    for (Hearer* h : {a, b, c})
        bus->AddListener<EVENT_TYPE::USE_ITEM>(h, &Hearer::OnEvent);

    // a removes itself: b shifts into its slot and is passed over in this post only.
    a->action = [&] { bus->RemoveListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OnEvent); };
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));

    // b adds a listener: it is appended and called in the same post.
    b->action = [&] {
        bus->AddListener<EVENT_TYPE::USE_ITEM>(late, &Hearer::OnEvent);
        b->action = nullptr;
    };
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "late"}));

    // A nested post runs to its end before the outer one goes on.
    Hearer* inner = Make("inner");
    bus->AddListener<EVENT_TYPE::BUY_FURNITURE>(inner, &Hearer::OnEvent);
    c->action = [&] { bus->PostNotification<EVENT_TYPE::BUY_FURNITURE>(c, 105); };
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "inner", "late"}));

    // Dropping the whole event mid-post: the post finishes the list it walks.
    c->action = [&] { bus->RemoveEvent(EVENT_TYPE::USE_ITEM); };
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "late"}));
    Post();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, RemovalOperationsDropWholeLists) {
    Hearer* a = Make("a");
    bus->AddListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OnEvent);
    bus->AddListener<EVENT_TYPE::BUY_FURNITURE>(a, &Hearer::OnEvent);
    bus->AddListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(a, &Hearer::OnEvent);
    const auto* kept = bus->GetListeners(EVENT_TYPE::BUY_FURNITURE);

    bus->RemoveAllExceptEvent(EVENT_TYPE::BUY_FURNITURE);
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::BUY_FURNITURE), kept); // the very same list
    Post<EVENT_TYPE::BUY_FURNITURE>();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    Post<EVENT_TYPE::USE_ITEM>();
    EXPECT_TRUE(log.empty());

    bus->AddListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OnEvent);
    bus->RemoveEvent(EVENT_TYPE::BUY_FURNITURE);
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::BUY_FURNITURE), nullptr);
    Post<EVENT_TYPE::USE_ITEM>();
    EXPECT_EQ(log, std::vector<std::string>{"a"});

    bus->RemoveAllEvent();
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::USE_ITEM), nullptr);
}

// A listener whose object is gone is passed over, never called, and can still be
// removed by an equal listener.
TEST_F(EventManagerTest, ListenerOfADestroyedObjectIsPassedOver) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    auto listenerOfA = a->Listener();
    bus->AddListener(listenerOfA);
    bus->AddListener<EVENT_TYPE::USE_ITEM>(b, &Hearer::OnEvent);
    engine::DestroyImmediate(a->gameObject());
    Post();
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    bus->RemoveListener(listenerOfA);
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::USE_ITEM)->size(), 1u);
}

TEST_F(EventManagerTest, AFailingListenerEndsThePostAndReachesThePoster) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    a->action = [] { throw std::runtime_error("handler failed"); };
    bus->AddListener<EVENT_TYPE::USE_ITEM>(a, &Hearer::OnEvent);
    bus->AddListener<EVENT_TYPE::USE_ITEM>(b, &Hearer::OnEvent);
    EXPECT_THROW(Post(), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

} // namespace
