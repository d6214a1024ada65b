#pragma once

// Answers to the dialogs a test opens, one slot per dialog class, all behind platform's one modal-run
// seam. A test sets the slot of the dialog it expects (AcceptRun<TParFormatForm>() = [](auto& form) {
// ...; return true; }) and empties it when done; a dialog whose class has no filled slot runs its own
// modal loop. A slot of the dialog's own class wins over one of a base class (TStdDlgForm), which wins
// over one of TForm itself.

#include "platform/ui/ModalRun.h"
#include "platform/ui/TForm.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace dialogruns {

struct TDialogAnswer {
    const std::type_info* type;
    int rank; // 1 a dialog class, 2 the plain TForm
    std::function<std::optional<platform::ModalResult>(platform::TForm& form, bool exact)> answer;
};

inline std::vector<TDialogAnswer>& DialogAnswers()
{
    static std::vector<TDialogAnswer> answers;
    return answers;
}

inline platform::ModalResult AnswerDialog(platform::TForm& form)
{
    for (int pass = 0; pass < 3; ++pass) {
        for (const TDialogAnswer& entry : DialogAnswers()) {
            const bool exact = *entry.type == typeid(form);
            if ((pass == 0) != exact || (pass > 0 && entry.rank != pass))
                continue;
            if (std::optional<platform::ModalResult> result = entry.answer(form, exact))
                return *result;
        }
    }
    return form.ShowModal();
}

template <class Form, class Result> std::function<Result(Form& form)>& DialogSlot()
{
    static std::function<Result(Form&)>* slot = [] {
        static std::function<Result(Form&)> storage;
        DialogAnswers().push_back({&typeid(Form), std::is_same_v<Form, platform::TForm> ? 2 : 1,
                                   [](platform::TForm& form, bool) -> std::optional<platform::ModalResult> {
                                       Form* typed = dynamic_cast<Form*>(&form);
                                       if (!storage || typed == nullptr)
                                           return std::nullopt;
                                       if constexpr (std::is_same_v<Result, bool>)
                                           return storage(*typed) ? platform::ModalResult::Ok
                                                                  : platform::ModalResult::Cancel;
                                       else if constexpr (std::is_same_v<Result, void>) {
                                           storage(*typed);
                                           return platform::ModalResult::None;
                                       } else
                                           return storage(*typed);
                                   }});
        platform::ModalRunSeam() = AnswerDialog;
        return &storage;
    }();
    return *slot;
}

/// The answer to dialogs of class Form: true closes them with OK, false cancels them.
template <class Form> std::function<bool(Form& form)>& AcceptRun()
{
    return DialogSlot<Form, bool>();
}

/// The answer to dialogs of class Form: the result they close with.
template <class Form> std::function<platform::ModalResult(Form& form)>& ModalRun()
{
    return DialogSlot<Form, platform::ModalResult>();
}

/// What a test does with windows of class Form shown modally, whose result nobody reads.
template <class Form> std::function<void(Form& form)>& ShowRun()
{
    return DialogSlot<Form, void>();
}

} // namespace dialogruns
