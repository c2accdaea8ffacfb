#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/M_EventManager.h"

namespace {

using VarnelLibrary::EventSystem::EventManager;

// A listening component: logs its name on each call and runs an optional action.
class Hearer : public engine::Component {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    std::function<void()> action;

    void OnEvent(EVENT_TYPE type, engine::Object* sender, const std::any& param) {
        log->push_back(label);
        lastSender = sender;
        lastParam = param;
        if (action)
            action();
    }
    void OtherHandler(EVENT_TYPE, engine::Object*, const std::any&) { log->push_back("other"); }

    EventManager::OnEvent Listener() { return EventManager::OnEvent(this, &Hearer::OnEvent); }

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
    void Post(EVENT_TYPE type = EVENT_TYPE::USE_ITEM) {
        log.clear();
        bus->PostNotification(type, nullptr, {});
    }
};

TEST_F(EventManagerTest, ListenersAreCalledInOrderAndDuplicatesTwice) {
    Post();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::USE_ITEM), nullptr); // posting creates no list

    Hearer* a = Make("a");
    Hearer* b = Make("b");
    bus->AddListener(EVENT_TYPE::USE_ITEM, a->Listener());
    bus->AddListener(EVENT_TYPE::USE_ITEM, b->Listener());
    bus->AddListener(EVENT_TYPE::USE_ITEM, a->Listener());
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));

    // A listener built anew removes one occurrence: the first.
    bus->RemoveListener(EVENT_TYPE::USE_ITEM, a->Listener());
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));

    // Not added, other method, other event: nothing changes.
    Hearer* c = Make("c");
    bus->RemoveListener(EVENT_TYPE::USE_ITEM, c->Listener());
    bus->RemoveListener(EVENT_TYPE::USE_ITEM, EventManager::OnEvent(a, &Hearer::OtherHandler));
    bus->RemoveListener(EVENT_TYPE::BUY_FURNITURE, a->Listener());
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::BUY_FURNITURE), nullptr);
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));

    // An emptied list stays.
    bus->RemoveListener(EVENT_TYPE::USE_ITEM, a->Listener());
    bus->RemoveListener(EVENT_TYPE::USE_ITEM, b->Listener());
    ASSERT_NE(bus->GetListeners(EVENT_TYPE::USE_ITEM), nullptr);
    EXPECT_TRUE(bus->GetListeners(EVENT_TYPE::USE_ITEM)->empty());
}

TEST_F(EventManagerTest, ListenerEqualityIsObjectAndMethod) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    EXPECT_TRUE(a->Listener() == a->Listener());
    EXPECT_FALSE(a->Listener() == b->Listener());
    EXPECT_FALSE(a->Listener() == EventManager::OnEvent(a, &Hearer::OtherHandler));
}

TEST_F(EventManagerTest, SenderAndParamReachTheListener) {
    Hearer* a = Make("a");
    bus->AddListener(EVENT_TYPE::CREATE_ITEM_IN_ROOM, a->Listener());
    bus->PostNotification(EVENT_TYPE::CREATE_ITEM_IN_ROOM, a, 105);
    EXPECT_EQ(a->lastSender, a);
    ASSERT_EQ(a->lastParam.type(), typeid(int));
    EXPECT_EQ(std::any_cast<int>(a->lastParam), 105);
}

// The walk reads the list's length before each step, so changes during a post show.
TEST_F(EventManagerTest, ChangesDuringAPostFollowTheIndexWalk) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    Hearer* c = Make("c");
    Hearer* late = Make("late");
    for (Hearer* h : {a, b, c})
        bus->AddListener(EVENT_TYPE::USE_ITEM, h->Listener());

    // a removes itself: b shifts into its slot and is passed over in this post only.
    a->action = [&] { bus->RemoveListener(EVENT_TYPE::USE_ITEM, a->Listener()); };
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));

    // b adds a listener: it is appended and called in the same post.
    b->action = [&] {
        bus->AddListener(EVENT_TYPE::USE_ITEM, late->Listener());
        b->action = nullptr;
    };
    Post();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "late"}));

    // A nested post runs to its end before the outer one goes on.
    Hearer* inner = Make("inner");
    bus->AddListener(EVENT_TYPE::BUY_FURNITURE, inner->Listener());
    c->action = [&] { bus->PostNotification(EVENT_TYPE::BUY_FURNITURE, c, {}); };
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
    bus->AddListener(EVENT_TYPE::USE_ITEM, a->Listener());
    bus->AddListener(EVENT_TYPE::BUY_FURNITURE, a->Listener());
    bus->AddListener(EVENT_TYPE::COMPLETE_REWARD_ADS, a->Listener());
    const auto* kept = bus->GetListeners(EVENT_TYPE::BUY_FURNITURE);

    bus->RemoveAllExceptEvent(EVENT_TYPE::BUY_FURNITURE);
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::BUY_FURNITURE), kept); // the very same list
    Post(EVENT_TYPE::BUY_FURNITURE);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    Post(EVENT_TYPE::USE_ITEM);
    EXPECT_TRUE(log.empty());

    bus->AddListener(EVENT_TYPE::USE_ITEM, a->Listener());
    bus->RemoveEvent(EVENT_TYPE::BUY_FURNITURE);
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::BUY_FURNITURE), nullptr);
    Post(EVENT_TYPE::USE_ITEM);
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
    bus->AddListener(EVENT_TYPE::USE_ITEM, listenerOfA);
    bus->AddListener(EVENT_TYPE::USE_ITEM, b->Listener());
    engine::DestroyImmediate(a->gameObject());
    Post();
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    bus->RemoveListener(EVENT_TYPE::USE_ITEM, listenerOfA);
    EXPECT_EQ(bus->GetListeners(EVENT_TYPE::USE_ITEM)->size(), 1u);
}

TEST_F(EventManagerTest, AFailingListenerEndsThePostAndReachesThePoster) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    a->action = [] { throw std::runtime_error("handler failed"); };
    bus->AddListener(EVENT_TYPE::USE_ITEM, a->Listener());
    bus->AddListener(EVENT_TYPE::USE_ITEM, b->Listener());
    EXPECT_THROW(Post(), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

} // namespace
