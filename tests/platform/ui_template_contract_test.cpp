/*
 * Checks the contract between template files and the controllers that look up parts in them, first
 * on the shipped templates and then on small ones written to a scratch folder. The scratch fixture
 * registers one fake controller, whose lookup path each folder check sets beforehand, so a test
 * decides whether the template satisfies it. Registry, template cache and assets path are shared
 * by the whole process, so the fixture puts them back.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "lobby_ui/LobbyUIKinds.h"
#include "platform/engine/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TemplateContract.h"
#include "ui_scene.h"

namespace {

namespace fs = std::filesystem;

// Gives one line per failure and an empty string for none, so it serves both as a failure message
// and as a value to compare.
std::string Describe(const std::vector<TemplateContract::Failure>& failures) {
    std::string text;
    for (const auto& f : failures) {
        text += f.path + ": " + f.message + "\n";
    }
    return text;
}

// The shipped templates against the game's controllers and widget kinds.
TEST(TemplateContractTest, EveryShippedTemplateMeetsItsController) {
    RegisterLobbyUIKinds();
    auto failures = TemplateContract::CheckFolder("UI/Prefab");
    EXPECT_TRUE(failures.empty()) << Describe(failures);
    EXPECT_EQ(TemplateContract::ControllersWithoutTemplate("UI/Prefab"), std::vector<std::string>{});
    // No fixture clears the scene for this test, so it does so itself.
    GameObject::DestroyAllImmediate();
}

// A controller that looks up the parts of a popup as screens do when they wake.
class FakePopup : public Component {
public:
    // Static because the checker creates the component itself: the path must be set before the
    // check runs and Awake reads it.
    static inline std::string lookup;
    void Awake() override { FindChecked(gameObject(), lookup); }
};

// The checker itself, on templates written into a scratch assets folder.
class TemplateContractCheckTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // The process id keeps test processes running side by side out of each other's folder.
        dir = fs::path(::testing::TempDir()) / ("ui_contract-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "UI/Prefab/Popup");
        Application::SetAssetsPath(dir);
        Resources::Clear();
        ControllerRegistry::Instance().Register("UIFakePopup",
                                                [](GameObject& root) { root.AddComponent<FakePopup>(); });
    }
    void TearDown() override {
        // Left registered, the fake controller would count as one without a template in the
        // shipped-templates test.
        ControllerRegistry::Instance().Unregister("UIFakePopup");
        UiScene::TearDown();
        Resources::Clear();
        Application::SetAssetsPath({});
        fs::remove_all(dir);
    }
    void Write(const std::string& path, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it. The folder must already exist.
        std::ofstream(dir / (path + ".json")) << json;
    }
    fs::path dir;
};

TEST_F(TemplateContractCheckTest, AControllerThatFindsItsPartsPasses) {
    Write("UI/Prefab/Popup/UIFakePopup",
          R"({"children": [{"name": "OK", "children": [{"name": "BtnOK"}]}]})");
    FakePopup::lookup = "OK/BtnOK";
    EXPECT_EQ(Describe(TemplateContract::CheckFolder("UI/Prefab")), "");
    // The check must leave none of the objects it built behind.
    EXPECT_TRUE(GameObject::roots().empty());
}

TEST_F(TemplateContractCheckTest, EveryKindOfBreachIsNamedWithItsTemplate) {
    Write("UI/Prefab/Popup/UIFakePopup", R"({"children": [{"name": "OK"}]})");
    Write("UI/Prefab/Popup/UIOdd", R"({"components": [{"type": "Sparkle"}]})");
    Write("UI/Prefab/UIBroken", R"({"children": )");
    FakePopup::lookup = "OK/BtnOK";

    auto failures = TemplateContract::CheckFolder("UI/Prefab");

    // The indexing below depends on this count and on failures coming in path order, with Popup
    // before UIBroken.
    ASSERT_EQ(failures.size(), 3u) << Describe(failures);
    EXPECT_EQ(failures[0].path, "UI/Prefab/Popup/UIFakePopup");
    EXPECT_EQ(failures[0].message, "FindChecked: UIFakePopup has no element at \"OK/BtnOK\"");
    EXPECT_EQ(failures[1].path, "UI/Prefab/Popup/UIOdd");
    EXPECT_NE(failures[1].message.find("unknown component type \"Sparkle\""), std::string::npos);
    EXPECT_EQ(failures[2].path, "UI/Prefab/UIBroken");
    EXPECT_NE(failures[2].message.find("not valid JSON"), std::string::npos);
}

TEST_F(TemplateContractCheckTest, AControllerWithoutItsTemplateIsReported) {
    auto missing = TemplateContract::ControllersWithoutTemplate("UI/Prefab");
    // Searches for the one name, since other controllers may be registered in the same process.
    EXPECT_NE(std::find(missing.begin(), missing.end(), "UIFakePopup"), missing.end());
}

}  // namespace
