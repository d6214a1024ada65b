/*
 * Ties the class names that stored layouts use to factories building the matching controls.
 * RegisterControlClasses hands its names one after another to the Register template, which passes
 * RegisterComponentClass a function that creates the control for a given owner. Nothing is created
 * during registration; a control comes into being only when its factory is called. Registration
 * has to run before a layout that names one of these controls is loaded.
 */
#include "platform/controls/ControlClasses.h"

#include "platform/controls/DriveLists.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TListBoxEx.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TScrollBar.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TTrackBar.h"
#include "platform/controls/TValEdit.h"
#include "platform/ui/StoredLayout.h"

namespace platform {

namespace {

template <typename T> void Register(const char* name)
{
    // The lambda captures nothing, so the factory depends on T alone, which must be constructible
    // from an owner pointer. For TEdit it runs new TEdit(owner) and returns the result as a
    // TComponent.
    RegisterComponentClass(name, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

} // namespace

void RegisterControlClasses()
{
    // The compiler does not check the string against the template argument, so a new line must
    // spell the class the same way in both places.
    Register<TDriveComboBox>("TDriveComboBox");
    Register<TDirectoryListBox>("TDirectoryListBox");
    Register<TPaintBox>("TPaintBox");
    Register<TImage>("TImage");
    Register<TBevel>("TBevel");
    Register<TPanel>("TPanel");
    Register<TButton>("TButton");
    Register<TCheckBox>("TCheckBox");
    Register<TColorCheckBox>("TColorCheckBox");
    Register<TRadioButton>("TRadioButton");
    Register<TColorRadioButton>("TColorRadioButton");
    Register<TCheckListBox>("TCheckListBox");
    Register<TComboBox>("TComboBox");
    Register<TAdvComboBox>("TAdvComboBox");
    Register<TEdit>("TEdit");
    Register<TMemo>("TMemo");
    Register<TValEdit>("TValEdit");
    Register<TUpDownEdit>("TUpDownEdit");
    Register<THotKey>("THotKey");
    Register<TLabel>("TLabel");
    Register<TNonDlgLabel>("TNonDlgLabel");
    Register<TGroupBox>("TGroupBox");
    Register<TListBox>("TListBox");
    Register<TListBoxEx>("TListBoxEx");
    Register<TNonFlickListBox>("TNonFlickListBox");
    Register<TTabControl>("TTabControl");
    Register<TTabSheet>("TTabSheet");
    Register<TPageControl>("TPageControl");
    Register<TScrollBar>("TScrollBar");
    Register<TScrollBar95>("TScrollBar95");
    Register<TScrollBarEx>("TScrollBarEx");
    Register<TSpeedButton>("TSpeedButton");
    Register<TTrackBar>("TTrackBar");
    Register<TProgressBar>("TProgressBar");
    Register<TUpDown>("TUpDown");
}

} // namespace platform
