// Framework services shared by the tool's windows: modal results, data exchange both ways with
// the "\r\n" texts of the program, and the command route view, document, frame, application.
#include "app/GuiDriver.h"
#include "framework/CommandRoute.h"
#include "framework/DataExchange.h"
#include "framework/ModalDialog.h"
#include "framework/ResourceIds.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

using namespace zentra;
using test::All;
using test::Record;

// Checks three framework services with GoogleTest: conversion between "\r\n" and "\n" texts, a
// modal dialog that exchanges its controls with members, and the routing of commands through an
// ordered list of event handlers. The dialog tests run inside a child call with the toolkit
// started there; the child records what it saw as text lines, and the expectations are then
// checked on those records outside it. The conversion and routing tests call the functions
// directly. Most tests are tables of cases, so a new case is usually a new row.
TEST(LineEndsTest, ProgramTextBecomesDisplayTextAndBack) {
    const struct {
        std::string program;
        std::string display;
    } cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\n\r\n", "\n\n"},
        {"日本語\r\n[◎] 推奨\r\n", "日本語\n[◎] 推奨\n"},
    };
    // Each row is checked in both directions, so only texts that survive the round trip belong in
    // the table. The lone carriage return is therefore tested apart, and only towards the display
    // form.
    for (const auto& c : cases) {
        EXPECT_EQ(app::ToDisplayLineEnds(c.program), c.display);
        EXPECT_EQ(app::FromDisplayLineEnds(c.display), c.program);
    }
    // A lone carriage return is kept as it is.
    EXPECT_EQ(app::ToDisplayLineEnds("a\rb"), "a\rb");
}

// A small dialog with a text and a check box exchanged with members.
class SampleDialog : public app::ModalDialog {
public:
    // The initial values are what the cancelled cases expect to find again, so changing them here
    // means changing the case table too.
    std::string text = "first\r\nsecond\r\n";
    int checked = 1;
    // Makes window creation report failure, to reach the error path of DoModal.
    bool failCreate = false;

protected:
    bool CreateDialogWindow() override {
        if (failCreate) return false;
        // The dialog is created in two steps, so that a failure can be returned as false instead
        // of being lost in a constructor. With a null parent, wxWidgets would otherwise pick a
        // parent window itself; wxDIALOG_NO_PARENT prevents that.
        if (!Create(nullptr, wxID_ANY, "sample", wxDefaultPosition, wxDefaultSize,
                    wxCAPTION | wxCLOSE_BOX | wxDIALOG_NO_PARENT)) {
            return false;
        }
        // Positions and sizes are in dialog units. The lowest row starts at 80 and is 14 high, so
        // it ends at 94, inside the height of 100.
        SetClientSizeInDialogUnits(200, 100);
        wxRect r = DialogRect(5, 5, 150, 50);
        // The validators are given the addresses of members of this same dialog, so the targets
        // exist as long as the controls do. The ids 10 and 11 are those by which the test steps
        // find the controls.
        new wxTextCtrl(this, 10, "", r.GetPosition(), r.GetSize(), wxTE_MULTILINE,
                       app::TextLinesValidator(&text));
        r = DialogRect(5, 60, 100, 12);
        new wxCheckBox(this, 11, "box", r.GetPosition(), r.GetSize(), 0,
                       app::CheckBoxIntValidator(&checked));
        r = DialogRect(100, 80, 40, 14);
        // The button ids double as the results of DoModal: the cases click these ids and expect 1
        // for OK and 2 for Cancel.
        new wxButton(this, res::kResultOk, "OK", r.GetPosition(), r.GetSize());
        r = DialogRect(150, 80, 40, 14);
        new wxButton(this, res::kResultCancel, "Cancel", r.GetPosition(), r.GetSize());
        return true;
    }
};

// Each case drives a fresh dialog through a list of steps, then compares the modal result and both
// members. Esc and the close box must give the same result as the Cancel button.
TEST(ModalDialogTest, ResultsAndDataExchange) {
    const struct {
        const char* name;
        std::vector<test::Step> steps;
        int result;
        const char* text;
        int checked;
    } cases[] = {
        {"OK copies the controls into the members",
         {test::WaitMapped(), test::Do([](wxDialog* d) {
              // The control holds "x\ny" and the member must end up as "x\r\ny", which shows that
              // the text is converted on the way back as well.
              dynamic_cast<wxTextCtrl*>(d->FindWindow(10))->ChangeValue("x\ny");
              dynamic_cast<wxCheckBox*>(d->FindWindow(11))->SetValue(false);
          }),
          test::ClickControl(res::kResultOk)},
         1, "x\r\ny", 0},
        {"Cancel leaves the members",
         {test::WaitMapped(), test::Do([](wxDialog* d) {
              dynamic_cast<wxTextCtrl*>(d->FindWindow(10))->ChangeValue("changed");
          }),
          test::ClickControl(res::kResultCancel)},
         2, "first\r\nsecond\r\n", 1},
        {"Esc cancels", {test::WaitMapped(), test::TypeKey("Escape")}, 2, "first\r\nsecond\r\n", 1},
        {"the close box cancels", {test::WaitMapped(), test::CloseBox()}, 2, "first\r\nsecond\r\n", 1},
        {"an unchanged text comes back unchanged",
         {test::WaitMapped(), test::Do([](wxDialog* d) {
              // Recorded before OK is clicked, so this is what the exchange put into the controls,
              // not what came out of them.
              Record("shown " + dynamic_cast<wxTextCtrl*>(d->FindWindow(10))->GetValue().utf8_string());
              Record(std::string("box ") +
                     (dynamic_cast<wxCheckBox*>(d->FindWindow(11))->GetValue() ? "1" : "0"));
          }),
          test::ClickControl(res::kResultOk)},
         1, "first\r\nsecond\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildResult r = test::RunInChild([&] {
            return test::WithToolkit([&] {
                // The script has to exist before DoModal, which does not return until the dialog
                // has ended; the steps act while it is running.
                test::DialogScript script({c.steps});
                SampleDialog dialog;
                const int result = dialog.DoModal();
                test::Record("result " + std::to_string(result));
                test::Record("text " + dialog.text);
                test::Record("checked " + std::to_string(dialog.checked));
                return 0;
            });
        });
        // A timeout leaves the whole test, so the remaining cases are not run; the other checks
        // let the loop go on.
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(test::Has(r, "result " + std::to_string(c.result))) << All(r);
        EXPECT_TRUE(test::Has(r, std::string("text ") + c.text)) << All(r);
        EXPECT_TRUE(test::Has(r, "checked " + std::to_string(c.checked))) << All(r);
        // The extra checks are chosen by the word "unchanged" in the case name, which only the
        // last case contains. Renaming that case would silently drop them.
        if (std::string(c.name).find("unchanged") != std::string::npos) {
            EXPECT_TRUE(test::Has(r, "shown first\nsecond\n")) << All(r);
            EXPECT_TRUE(test::Has(r, "box 1")) << All(r);
        }
    }
}

// No script is needed here, because creation fails before there is a window to drive. The result
// -1 keeps this failure distinct from OK (1) and Cancel (2).
TEST(ModalDialogTest, DialogThatCannotBeCreatedGivesMinusOne) {
    const test::ChildResult r = test::RunInChild([] {
        return test::WithToolkit([] {
            SampleDialog dialog;
            dialog.failCreate = true;
            test::Record("result " + std::to_string(dialog.DoModal()));
            return 0;
        });
    });
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    EXPECT_TRUE(test::Has(r, "result -1")) << All(r);
}

// Four handlers standing for view, document, frame and application; each takes the commands of
// its list and sets the check mark of the update-UI events it answers.
TEST(CommandRouteTest, FirstHandlerOnTheRouteTakesTheCommand) {
    const int a = res::ID_ANIMATE, t = res::ID_VIEW_TOOLBAR, s = res::ID_VIEW_STATUS_BAR,
              x = res::ID_APP_EXIT, about = res::ID_APP_ABOUT;
    std::string taken;
    struct Handler : wxEvtHandler {};
    Handler view, document, frame, application;
    // The name is appended rather than assigned, so a command that reached two handlers would show
    // up as "viewdocument" and fail the comparison.
    auto bind = [&taken](wxEvtHandler& h, const char* name, std::vector<int> ids, bool check) {
        for (int id : ids) {
            h.Bind(wxEVT_MENU, [&taken, name](wxCommandEvent&) { taken += name; }, id);
            h.Bind(wxEVT_UPDATE_UI, [check](wxUpdateUIEvent& e) { e.Check(check); }, id);
        }
    };
    // All four handlers take the about command, so the expected "view" proves that the order of
    // the route decides. Only the view sets the check mark; the others clear it.
    bind(view, "view", {a, about}, true);
    bind(document, "document", {res::ID_FILE_OPEN, about}, false);
    bind(frame, "frame", {t, s, x, about}, false);
    bind(application, "application", {res::ID_FILE_NEW, about}, false);
    const struct {
        int id;
        const char* expected;
    } cases[] = {
        {a, "view"},       {about, "view"},       {res::ID_FILE_OPEN, "document"},
        {t, "frame"},      {s, "frame"},          {x, "frame"},
        {res::ID_FILE_NEW, "application"},        {res::ID_FILE_SAVE, ""},
    };
    // An empty expected name means that no handler is bound to the id, and RouteCommand must then
    // return false, as for ID_FILE_SAVE.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Needed because the handlers append; otherwise the names of earlier cases would remain.
        taken.clear();
        wxCommandEvent command(wxEVT_MENU, c.id);
        const bool handled = app::RouteCommand(command, {&view, &document, &frame, &application});
        EXPECT_EQ(handled, c.expected[0] != '\0');
        EXPECT_EQ(taken, c.expected);
    }
    // Update-UI follows the same route: the view's handler sets the check mark of 32771, the
    // frame's clears that of the tool bar; nobody answers 57603.
    wxUpdateUIEvent animate(a);
    EXPECT_TRUE(app::RouteCommand(animate, {&view, &document, &frame, &application}));
    // GetSetChecked tells whether a handler called Check at all, GetChecked which value it gave.
    // Both are needed to tell a cleared mark from an event nobody answered.
    EXPECT_TRUE(animate.GetSetChecked());
    EXPECT_TRUE(animate.GetChecked());
    wxUpdateUIEvent toolbar(t);
    // The null entry stands for a route without a document: it must be passed over, so that the
    // frame behind it still answers.
    EXPECT_TRUE(app::RouteCommand(toolbar, {&view, nullptr, &frame, &application}));
    EXPECT_TRUE(toolbar.GetSetChecked());
    EXPECT_FALSE(toolbar.GetChecked());
    wxUpdateUIEvent save(res::ID_FILE_SAVE);
    EXPECT_FALSE(app::RouteCommand(save, {&view, &document, &frame, &application}));
}

}  // namespace
