// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exceptions.h"
#include "platform/qt/dialogs.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velkaro {
namespace {

using testing::ScriptedDialogs;

TEST(Guarded, ShowsAnEscapingFailureInTheStandardErrorBox) {
    // boxes lists the exact texts expected, in order; an empty list means that no box may appear.
    // The last row throws an int, which has no message to show, so a fixed text stands in.
    const struct {
        const char* why;
        std::function<void()> handler;
        QStringList boxes;
    } rows[] = {
        {"no failure, no box", [] {}, {}},
        {"a math failure gets its full stop",
         [] { throw EOverflow(); },
         {"Floating point overflow."}},
        {"a message with its own stop", [] { throw std::runtime_error("Done."); }, {"Done."}},
        {"no std::exception", [] { throw 42; }, {"Unknown failure."}},
    };
    for (const auto& row : rows) {
        // New dialogs for each row, so that errors holds only the boxes of that row.
        ScriptedDialogs dialogs;
        guarded(dialogs, row.handler, failureText);
        EXPECT_EQ(dialogs.errors, row.boxes) << row.why;
    }
}

// The planner words failures in its own language through the same door.
TEST(Guarded, WordsTheFailureAsTheProgramAsks) {
    // The pointer is null when what was thrown is no std::exception, so a wording function has to
    // test it before it calls what().
    const auto wording = [](const std::exception* failure) {
        return failure ? QStringLiteral("Fehler: %1").arg(QString::fromUtf8(failure->what()))
                       : QStringLiteral("Unbekannt");
    };
    ScriptedDialogs dialogs;
    guarded(
        dialogs, [] { throw std::runtime_error("x"); }, wording);
    guarded(
        dialogs, [] { throw 42; }, wording);
    // Both failures went through the same dialogs, so the list also shows that each gave exactly
    // one box, in the order thrown.
    EXPECT_EQ(dialogs.errors, QStringList({"Fehler: x", "Unbekannt"}));
}

// Its error box throws while guarded is already dealing with the handler's failure, so a second
// exception arises at the worst moment. The other members only satisfy the interface and do
// nothing.
class FailingBox final : public Dialogs {
  public:
    void warning(const QString&) override {}
    void errorBox(const QString&) override { throw std::runtime_error("no screen"); }
    std::optional<QString> fileName(const FileDialogRequest&) override { return std::nullopt; }
    bool question(const QString&) override { return false; }
    void openWebAddress(const QUrl&) override {}
};

// Nothing escapes into Qt's event loop (the door is noexcept: an escape
// would end the test program).
TEST(Guarded, AFailingErrorBoxEndsNothing) {
    FailingBox dialogs;
    guarded(
        dialogs, [] { throw EOverflow(); }, failureText);
    // Reaching this line is the whole check.
    SUCCEED();
}

} // namespace
} // namespace velkaro
