#include "classlib/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>

using namespace classlib;

namespace {

// Raises OnWork on a worker while it is being destroyed and waits for the handler, as a
// download's last progress event may run while its picture goes.
class TWorkerComponent : public TComponent {
public:
    using TComponent::TComponent;
    ~TWorkerComponent() override {
        std::thread worker([this] { OnWork(this); });
        worker.join();
    }
    TNotifyEvent OnWork;
};

// A form whose handler reads a member of its own class from the worker.
class THandlerForm : public TForm {
public:
    explicit THandlerForm(TComponent* owner, std::string& seen) : TForm(owner), FSeen(seen) {
        auto* worker = new TWorkerComponent(this);
        worker->OnWork = TNotifyEvent(this, &THandlerForm::WorkerWork);
    }
    ~THandlerForm() override { FWhole = false; }

    void WorkerWork(TObject*) { FSeen = FWhole ? FState : "a half-destroyed form"; }

private:
    std::string& FSeen;
    bool FWhole = true;
    std::string FState = "the whole form, long enough to live on the heap";
};

struct TDestructionPath {
    const char* Name;
    std::function<void(TComponent& owner, THandlerForm* form)> Destroy;
};

void PrintTo(const TDestructionPath& row, std::ostream* out) {
    *out << row.Name;
}

class FormDestructionTest : public ::testing::TestWithParam<TDestructionPath> {};

TEST_P(FormDestructionTest, HandlerOfAComponentsWorkerRunsWhileTheDerivedFormIsWhole) {
    std::string seen;
    TComponent owner(nullptr);
    auto* form = new THandlerForm(&owner, seen);
    GetParam().Destroy(owner, form);
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(seen, "the whole form, long enough to live on the heap");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FormDestructionTest,
    ::testing::Values(
        TDestructionPath{"ByTheOwner",
                         [](TComponent& owner, THandlerForm*) { owner.DestroyComponents(); }},
        TDestructionPath{"ByFree", [](TComponent&, THandlerForm* form) { form->Free(); }}),
    [](const ::testing::TestParamInfo<TDestructionPath>& row) { return row.param.Name; });

} // namespace
