#pragma once

#include <wx/validate.h>

#include <string>

// Data exchange between dialog controls and plain members, as validators.
namespace zentra::app {

// Text kept with "\r\n" line ends inside the program becomes "\n" text for the GTK controls.
std::string ToDisplayLineEnds(const std::string& text);
std::string FromDisplayLineEnds(const std::string& text);

// A check box and an int member (0 or 1).
class CheckBoxIntValidator : public wxValidator {
public:
    explicit CheckBoxIntValidator(int* value) : m_value(value) {}
    wxObject* Clone() const override { return new CheckBoxIntValidator(m_value); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    int* m_value;
};

// A text control (or a static text) and a UTF-8 member whose lines end in "\r\n". The control
// shows the text with "\n" line ends; reading an unchanged control back leaves the member exactly
// as it was.
class TextLinesValidator : public wxValidator {
public:
    explicit TextLinesValidator(std::string* value) : m_value(value) {}
    wxObject* Clone() const override { return new TextLinesValidator(m_value); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    std::string* m_value;
};

}  // namespace zentra::app
