#pragma once

// "Conversion de fichier": the encoding a plain-text file is read in, or written in with its line
// ends, with a preview of the text as the chosen encoding makes it.

#include "platform/dialogs/DialogForms.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace model {
class TDoc;
}

namespace dialogs {

/// "CR / LF", "CR seul", "LF seul", "LF / CR".
extern const std::array<const char*, 4> LineEndNames;

/// The preview of a sample: raw bytes when reading, text when writing (shown as a code page would
/// keep it). Every line break (CR, LF, CR LF, LF CR) becomes CR LF; at most 64,000 characters.
std::u16string EncodingPreview(bool writing, std::string_view bytes, std::u16string_view text,
                               int32_t encoding);

class TTextConvForm : public platform::TStdDlgForm {
public:
    /// `bytes` (reading) or `text` (writing) is the sample; both must outlive the form.
    TTextConvForm(platform::TComponent* owner, bool writing, std::string_view bytes, std::u16string_view text,
                  int32_t encoding, uint8_t lineEnds);
    const char* ClassName() const override { return "TTextConvForm"; }
    int32_t Encoding() const { return m_encoding; }
    uint8_t LineEnds() const { return m_lineEnds; }
    void ChooseEncoding(int32_t encoding);
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    bool m_writing;
    std::string_view m_bytes;
    std::u16string_view m_text;
    int32_t m_encoding;
    uint8_t m_lineEnds;
};

/// Before a file is read: the guessed encoding confirmed or changed; false when cancelled.
bool ConfirmTextEncoding(std::string_view bytes, int32_t& encoding);
/// Before a document is written as plain text: its encoding and line ends. When the options fix
/// the encoding, that one is taken without a question. False when cancelled.
bool ChooseTextEncoding(model::TDoc& doc, int32_t& encoding, uint8_t& lineEnds);

} // namespace dialogs
