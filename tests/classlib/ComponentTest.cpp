#include "classlib/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using classlib::TComponent;

namespace {

// Records its name in a shared log when it is destroyed.
class TLoggingComponent : public TComponent {
public:
    TLoggingComponent(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), FLog(log) {
        SetName(std::move(name));
    }
    ~TLoggingComponent() override { FLog.push_back(Name()); }

private:
    std::vector<std::string>& FLog;
};

} // namespace

TEST(ComponentTest, OwnerDestroysOwnedComponentsLastCreatedFirst) {
    std::vector<std::string> log;
    {
        TLoggingComponent root(nullptr, "root", log);
        auto* a = new TLoggingComponent(&root, "a", log);
        new TLoggingComponent(a, "a1", log);
        new TLoggingComponent(&root, "b", log);
        new TLoggingComponent(&root, "c", log);
        EXPECT_EQ(root.ComponentCount(), 3);
        EXPECT_EQ(root.FindComponent("B")->Name(), "b");
        EXPECT_EQ(root.FindComponent("missing"), nullptr);
    }
    // Each destructor body logs before its base destroys what it owns.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "c", "b", "a", "a1"}));
}

TEST(ComponentTest, ComponentFreedFirstLeavesItsOwnersList) {
    std::vector<std::string> log;
    TLoggingComponent root(nullptr, "root", log);
    auto* a = new TLoggingComponent(&root, "a", log);
    new TLoggingComponent(&root, "b", log);
    delete a;
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.Components()[0]->Name(), "b");
    root.DestroyComponents();
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}
