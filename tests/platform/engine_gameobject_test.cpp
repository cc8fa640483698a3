/*
 * Checks when a component's lifecycle methods are called, how objects are found by path, what
 * happens to references on destruction, and where a rectangle lands on the canvas. Recorder
 * components append their calls to one shared list, and the tests compare that list after each
 * change, clearing it in between so that a comparison shows the latest step alone.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Component.h"

namespace {

// Shared by the recorders of a test, so the order of calls across several objects can be seen as
// well.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    // The tag goes in front of each recorded call and tells recorders apart.
    explicit Recorder(std::string tag) : m_tag(std::move(tag)) {}
    void Awake() override { g_calls.push_back(m_tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(m_tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(m_tag + ".Start"); }
    void Update() override { g_calls.push_back(m_tag + ".Update"); }
    void OnDisable() override { g_calls.push_back(m_tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(m_tag + ".OnDestroy"); }

private:
    std::string m_tag;
};

class GameObjectTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The list outlives a test, so what an earlier one left in it has to go.
        g_calls.clear();
    }
};

using Calls = std::vector<std::string>;

TEST_F(GameObjectTest, LifecycleCallsComeInOrder) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    // Start waits for the first frame and comes once, directly before the first Update. The second
    // frame adds just an Update.
    Frames(2);
    EXPECT_EQ(g_calls, (Calls{"a.Start", "a.Update", "a.Update"}));
    g_calls.clear();
    GameObject::Destroy(go);
    // No frame is run between Destroy and this check: both calls happen inside Destroy, OnDisable
    // first.
    EXPECT_EQ(g_calls, (Calls{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(GameObject::FindInScene("A"), nullptr);
}

TEST_F(GameObjectTest, InactiveParentHoldsBackAwakeAndUpdate) {
    GameObject* parent = GameObject::Create("P");
    // Switched off before the child gets its component. Otherwise Awake would run at once, as in
    // the test above.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", parent);
    child->AddComponent<Recorder>("c");
    Frames(1);
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    // Awake was put off, not dropped: activating the parent makes up for it, followed by OnEnable.
    // Start is still due in a later frame.
    EXPECT_EQ(g_calls, (Calls{"c.Awake", "c.OnEnable"}));
    g_calls.clear();
    child->SetActive(false);
    parent->SetActive(false);  // the child is already off: no second OnDisable
    EXPECT_EQ(g_calls, (Calls{"c.OnDisable"}));
}

TEST_F(GameObjectTest, FindWalksNamesAndSceneFindSkipsInactive) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", a);
    EXPECT_EQ(root->Find("A/B"), b);
    EXPECT_EQ(root->Find("A/X"), nullptr);
    EXPECT_EQ(GameObject::FindInScene("Root/A/B"), b);
    EXPECT_EQ(b->path(), "Root/A/B");
    a->SetActive(false);
    // Find on an object still walks through the inactive A, while the scene-wide search in the
    // next line stops at it.
    EXPECT_EQ(root->Find("A/B"), b);
    EXPECT_EQ(GameObject::FindInScene("Root/A/B"), nullptr);
}

TEST_F(GameObjectTest, RefNoticesDestruction) {
    GameObject* go = GameObject::Create("A");
    ObjectRef<Recorder> ref(go->AddComponent<Recorder>("a"));
    EXPECT_TRUE(ref);
    GameObject::Destroy(go);
    // Already empty right after Destroy, with no frame needed in between.
    EXPECT_FALSE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(GameObjectTest, PlacementFollowsAnchorsPivotAndParents) {
    GameObject* panel = GameObject::Create("Panel");
    RectTransform& p = panel->rectTransform();
    p.sizeDelta = {400, 200};
    p.anchoredPosition = {100, 50};
    GameObject* corner = GameObject::Create("Corner", panel);
    RectTransform& c = corner->rectTransform();
    // Both anchors at (1, 1) tie the object to its parent's upper right corner, and the pivot at
    // (1, 1) lays its own upper right corner on that point. From the panel's centre at (100, 50)
    // with half sizes 200 and 100 this gives (300, 150).
    c.anchorMin = c.anchorMax = {1, 1};
    c.pivot = {1, 1};
    c.sizeDelta = {40, 20};
    // The top-right corner of the panel, on the canvas.
    EXPECT_EQ(c.position(), (Vector3{300, 150, 0}));
    p.localScale = {2, 2, 1};
    // The scale grows the panel around its own position: 100 + 2 * 200 = 500 and 50 + 2 * 100 =
    // 250.
    EXPECT_EQ(c.position(), (Vector3{500, 250, 0}));
    // Local points are measured from the pivot, so the object's own position maps to zero.
    EXPECT_EQ(c.WorldToLocal({500, 250}), (Vector2{0, 0}));
}

}  // namespace
