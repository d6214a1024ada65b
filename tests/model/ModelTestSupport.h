#pragma once

#include "model/DocTypes.h"
#include "model/Handles.h"
#include "model/Services.h"
#include "model/TPar.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace model {

class TLayoutBox;
class TDoc;
class TField;
class TTableRow;

/// Appends to a paragraph element by element.
class TParBuilder {
public:
    explicit TParBuilder(TPar& par) : m_par(par) {}
    TParBuilder& Text(std::u16string_view text);
    TParBuilder& Code(uint8_t type, int32_t value);
    TParBuilder& Attr(int attribute, int32_t value) { return Code(uint8_t(attribute), value); }
    TParBuilder& Special(int32_t kind);
    /// Text in which "~" stands for an optional hyphen and "{N}" switches to language N.
    TParBuilder& Marked(std::u16string_view text);
    TParBuilder& Open(const TField& field);
    TParBuilder& Close(const TField& field);
    TParBuilder& End();

private:
    TPar& m_par;
};

/// Appends a new empty paragraph to a story and returns it.
TPar& AddParagraph(TDoc& doc, TStory story = TStory::Main);
/// A paragraph made of plain text and a paragraph mark.
TPar& AddTextParagraph(TDoc& doc, std::u16string_view text, TStory story = TStory::Main);

/// Appends a table of `rows` x `columns` cells to a story: each cell holds
/// `paragraphsPerCell` paragraphs of text "r.c" (the last ending with a cell end)
/// and each row ends with a row-end marker whose record has `columns` cells
/// 1000 twips wide from x = 0. Returns the rows' records in order.
std::vector<TTableRow*> AddTable(TDoc& doc, int rows, int columns, int paragraphsPerCell = 1,
                                 TStory story = TStory::Main);

/// The stream as readable text: characters as they are, codes in angle brackets:
/// <2=1> attribute 2 set to 1, <S7> special character kind 7, <open 1>/<close 1>
/// an object of kind 1, <sect>, <cell>, <row>, <shape>.
std::string Describe(const TPar& par);

/// Registered fonts for tests; the symbol ones answer true.
class TFakeFonts : public TFontFacts {
public:
    TFakeFonts();
    ~TFakeFonts() override;
    TFontHandle Add(bool symbol, std::u16string_view name = u"");
    bool IsSymbolFont(TFontHandle font) const override;
    std::u16string NameOfFont(TFontHandle font) const override;
    TFontHandle FontOfName(std::u16string_view name) const override;

private:
    std::vector<TFontHandle> m_fonts;
    std::vector<std::u16string> m_names;
    std::set<uint32_t> m_symbols;
    int m_dummy = 0;
};

/// Fits a fixed number of positions per line; lines are 240 twips high. With a
/// wrap record, a piece is `PieceWidth` twips wide, and x moves past the piece
/// and over any exclusion that starts where the piece ends. Installed as line
/// fitting.
class TFakeLayout : public TLineFitting {
public:
    TFakeLayout();
    ~TFakeLayout() override;

    int32_t PositionsPerLine = 5;
    int32_t PieceWidth = 2000;
    /// A piece that starts at this x takes nothing and moves x on by PieceWidth.
    int32_t RefusedPieceAt = -1;
    int32_t NextHeight = 240;
    /// Paragraphs are not fitted: they keep the lines they have.
    bool Refuses = false;
    std::vector<std::string> Calls;

    bool BeginParagraphFitting(TPar& paragraph) override;
    void FitLine(TLine& line, TStreamCursor& cursor, const char16_t* text, TWrapRecord* wrap) override;
    void FinishLine(TLine& line, const char16_t* text) override;
};

/// A box object for tests that only need a non-null box.
TLayoutBox* FakeBox(int n);

} // namespace model
