/*
 * Gives each kind of handle its own program-wide table and answers questions about fonts.
 * Registration is read straight from the font table, while names and symbol fonts are asked of the
 * installed TFontFacts through Services().
 */
#include "model/Handles.h"

#include "host/base/THandleTable.h"
#include "model/Services.h"

namespace model {

TFontFacts::~TFontFacts() = default;

// Each table is made on first use and deliberately never freed, so objects destroyed during
// program exit can still reach it.
#define CORVALEN_HANDLE_TABLE(Name)                                                                          \
    host::THandleTable& Name()                                                                               \
    {                                                                                                        \
        static host::THandleTable* table = new host::THandleTable;                                           \
        return *table;                                                                                       \
    }

CORVALEN_HANDLE_TABLE(FontHandles)
CORVALEN_HANDLE_TABLE(SectionHandles)
CORVALEN_HANDLE_TABLE(RowHandles)
CORVALEN_HANDLE_TABLE(ShapeHandles)
CORVALEN_HANDLE_TABLE(FieldHandles)
CORVALEN_HANDLE_TABLE(ListHandles)

#undef CORVALEN_HANDLE_TABLE

bool IsRegisteredFont(TFontHandle font)
{
    return FontHandles().Get(uint32_t(font)) != nullptr;
}

bool IsSymbolFont(TFontHandle font)
{
    // None is settled before the services are asked, so the facts never see it from here.
    return font != TFontHandle::None && Services().Fonts().IsSymbolFont(font);
}

std::u16string FontNameOf(TFontHandle font)
{
    return font != TFontHandle::None ? Services().Fonts().NameOfFont(font) : std::u16string();
}

TFontHandle FindRegisteredFont(std::u16string_view name)
{
    return Services().Fonts().FontOfName(name);
}

} // namespace model
