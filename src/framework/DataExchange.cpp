/*
 * Moves values between dialog controls and the members their validators point at, converting line
 * ends for text. A transfer returns false and changes nothing when the control is of another type
 * or the pointer is null.
 */
#include "framework/DataExchange.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace zentra::app {

std::string ToDisplayLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '\r' without a following '\n' is kept: "a\r\nb\rc" becomes "a\nb\rc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;  // "\r\n" -> "\n"
        }
        out += text[i];
    }
    return out;
}

std::string FromDisplayLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '\n' already preceded by '\r' gets no second one: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

bool CheckBoxIntValidator::TransferToWindow() {
    auto* box = dynamic_cast<wxCheckBox*>(GetWindow());
    if (box == nullptr || m_value == nullptr) {
        return false;
    }
    box->SetValue(*m_value != 0);
    return true;
}

bool CheckBoxIntValidator::TransferFromWindow() {
    auto* box = dynamic_cast<wxCheckBox*>(GetWindow());
    if (box == nullptr || m_value == nullptr) {
        return false;
    }
    *m_value = box->GetValue() ? 1 : 0;
    return true;
}

bool TextLinesValidator::TransferToWindow() {
    auto* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (text == nullptr || m_value == nullptr) {
        return false;
    }
    // ChangeValue, unlike SetValue, sends no text-changed event.
    text->ChangeValue(wxString::FromUTF8(ToDisplayLineEnds(*m_value)));
    return true;
}

bool TextLinesValidator::TransferFromWindow() {
    auto* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (text == nullptr || m_value == nullptr) {
        return false;
    }
    // Compared in display form, because converting back would turn a lone "\n" in the member into
    // "\r\n" even without an edit.
    const std::string display = text->GetValue().utf8_string();
    if (display != ToDisplayLineEnds(*m_value)) {
        *m_value = FromDisplayLineEnds(display);
    }
    return true;
}

}  // namespace zentra::app
