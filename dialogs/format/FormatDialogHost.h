#pragma once

// What the shell lends the font and paragraph dialogs: the character-format clipboard it shares with
// the format painter, and the question that puts a format into the template of new documents.

#include "model/TCharFormat.h"

#include <functional>
#include <string_view>

namespace model {
class TDoc;
}

namespace dialogs {

/// The shell's side of the formatting dialogs; a dialog run without one uses a clipboard of its own
/// and leaves the template alone.
class TFormatDialogHost {
public:
    virtual ~TFormatDialogHost();
    virtual bool HasCopiedCharFormat() const = 0;
    virtual model::TCharFormat CopiedCharFormat() const = 0;
    /// "Copier": fills the clipboard and repaints what shows it.
    virtual void CopyCharFormat(const model::TCharFormat& format) = 0;
    /// Asks `message` about the template of new documents; on Oui, `apply` changes that template.
    virtual bool ApplyToTemplate(std::string_view message,
                                 const std::function<void(model::TDoc&)>& apply) = 0;
};

/// A host with a clipboard of the process and no template: for dialogs run outside the shell.
TFormatDialogHost& LocalFormatDialogHost();

} // namespace dialogs
