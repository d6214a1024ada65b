#pragma once

// The sub-operations other than the transfer of text: each holds one piece of
// document state and exchanges it with the document when executed.

#include "editing/Undo.h"
#include "host/base/Geometry.h"
#include "model/DocTypes.h"
#include "model/LanguageId.h"
#include "model/TCharFormat.h"
#include "model/TDocPosition.h"
#include "model/TParFormat.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TField;
class TShape;
} // namespace model

namespace editing {

/// Asks the post-actions to paginate from a page (and repaint the whole view).
class TNullOperation final : public TSubOperation {
public:
    TNullOperation(model::TDoc& doc, int32_t page) : TSubOperation(doc), m_page(page) {}
    void Undo() override;

private:
    int32_t m_page;
};

/// Ends typing over a multiple selection when undone or redone.
class TDeactivate_OvertypeMulSelection_Operation final : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;
};

/// The document properties.
class TChangeDocPropsOperation final : public TSubOperation {
public:
    TChangeDocPropsOperation(model::TDoc& doc, const model::TDocProperties& properties)
        : TSubOperation(doc), m_properties(properties)
    {
    }
    void Undo() override;

private:
    model::TDocProperties m_properties;
};

/// The page setups of sections; the two document-wide flags follow the first.
class TChangePageParamsOperation final : public TSubOperation {
public:
    TChangePageParamsOperation(model::TDoc& doc, std::vector<model::TSection*> sections,
                               std::vector<model::TPageParams> params)
        : TSubOperation(doc), m_sections(std::move(sections)), m_params(std::move(params))
    {
    }
    void Undo() override;

private:
    std::vector<model::TSection*> m_sections;
    std::vector<model::TPageParams> m_params;
};

/// One attribute value of one paragraph.
struct TParChange {
    int32_t Paragraph;
    int Attribute;
    int32_t Value;
};

/// Paragraph attributes, exchanged value by value.
class TFormatParsOperation final : public TSubOperation {
public:
    TFormatParsOperation(model::TDoc& doc, std::vector<TParChange> changes)
        : TSubOperation(doc), m_changes(std::move(changes))
    {
    }
    void Undo() override;

private:
    std::vector<TParChange> m_changes;
};

/// Character attributes over a span of paragraphs: redo applies the set
/// attributes of a format and records the codes it removes; undo puts them back.
class TFormatFontOperation final : public TSubOperation {
public:
    TFormatFontOperation(model::TDoc& doc, const model::TDocRange& span, const model::TCharFormat& format);
    void Undo() override;
    void Redo() override;

private:
    struct TRemovedCode {
        int32_t Position; // the position the code stood before
        uint8_t Type;
        int32_t Value;
    };
    struct TParagraphCodes {
        int32_t Paragraph;
        std::vector<TRemovedCode> Codes;
    };
    void Prepare();
    /// The part of paragraph p the span covers: [from, to) positions.
    bool PartOf(int32_t p, int32_t& from, int32_t& to) const;

    model::TDocRange m_span;
    model::TCharFormat m_format;
    std::vector<model::TCharFormat> m_endFormats;
    std::vector<TParagraphCodes> m_removed;
};

/// From an offset, a paragraph's characters one by one (codes skipped).
class TFastReplaceTextOperation final : public TSubOperation {
public:
    TFastReplaceTextOperation(model::TDoc& doc, int32_t paragraph, int32_t offset, std::u16string text)
        : TSubOperation(doc), m_paragraph(paragraph), m_offset(offset), m_text(std::move(text))
    {
    }
    void Undo() override;

private:
    int32_t m_paragraph;
    int32_t m_offset;
    std::u16string m_text;
};

/// The element at an offset becomes a special character of a kind (2, 6, 7, 8;
/// 4 a cell end) and the held kind the character that stood there.
class TFastReplaceTextOperation2 final : public TSubOperation {
public:
    TFastReplaceTextOperation2(model::TDoc& doc, int32_t paragraph, int32_t offset, int32_t kind)
        : TSubOperation(doc), m_paragraph(paragraph), m_offset(offset), m_kind(kind)
    {
    }
    void Undo() override;

private:
    int32_t m_paragraph;
    int32_t m_offset;
    int32_t m_kind;
};

/// Sorts a span of paragraphs by their text, recording the exchanges.
class TSortParsOperation final : public TSubOperation {
public:
    TSortParsOperation(model::TDoc& doc, int32_t first, int32_t last, bool descending)
        : TSubOperation(doc), m_first(first), m_last(last), m_descending(descending)
    {
    }
    void Undo() override;
    bool Sorted() const { return !m_exchanges.empty(); }

private:
    void Exchange(int32_t a, int32_t b);
    int32_t m_first;
    int32_t m_last;
    bool m_descending;
    bool m_done = false;
    std::vector<std::pair<int32_t, int32_t>> m_exchanges;
};

/// Moves a block of paragraphs to a target and back.
class TMoveParsOperation final : public TSubOperation {
public:
    TMoveParsOperation(model::TDoc& doc, int32_t first, int32_t count, int32_t target)
        : TSubOperation(doc), m_first(first), m_count(count), m_target(target)
    {
    }
    void Undo() override;
    bool FixFields = false;
    bool ChangeStory = false;
    model::TStory FromStory = model::TStory::Main;
    model::TStory ToStory = model::TStory::Main;

private:
    int32_t m_first;
    int32_t m_count;
    int32_t m_target;
};

/// The selected floating shapes.
class TSelShapesOperation final : public TSubOperation {
public:
    TSelShapesOperation(model::TDoc& doc, std::vector<model::TShape*> shapes)
        : TSubOperation(doc), m_shapes(std::move(shapes))
    {
    }
    void Undo() override;

private:
    std::vector<model::TShape*> m_shapes;
};

/// A shape's properties.
class TFormatShapeOperation final : public TSubOperation {
public:
    TFormatShapeOperation(model::TDoc& doc, model::TShape& shape, const model::TShapeProps& props,
                          int32_t anchor)
        : TSubOperation(doc), m_shape(shape), m_props(props), m_anchor(anchor)
    {
    }
    void Undo() override;

private:
    model::TShape& m_shape;
    model::TShapeProps m_props;
    int32_t m_anchor;
};

/// The document's default language.
class TChangeDefLangOperation final : public TSubOperation {
public:
    TChangeDefLangOperation(model::TDoc& doc, model::TLanguageId language)
        : TSubOperation(doc), m_language(language)
    {
    }
    void Undo() override;

private:
    model::TLanguageId m_language;
};

/// Each section's whole format, or only its page-number settings.
class TFormatSectOperation final : public TSubOperation {
public:
    TFormatSectOperation(model::TDoc& doc, std::vector<model::TSection*> sections, bool pageNumbersOnly,
                         std::vector<model::TSectionFormat> formats,
                         std::vector<std::pair<uint8_t, int32_t>> numbers);
    void Undo() override;

private:
    std::vector<model::TSection*> m_sections;
    bool m_pageNumbersOnly;
    std::vector<model::TSectionFormat> m_formats;
    std::vector<std::pair<uint8_t, int32_t>> m_numbers;
};

/// Everything that makes two sections look as they do.
class TExchangeSectFormattingOperation final : public TSubOperation {
public:
    TExchangeSectFormattingOperation(model::TDoc& doc, model::TSection& a, model::TSection& b)
        : TSubOperation(doc), m_a(a), m_b(b)
    {
    }
    void Undo() override;

private:
    model::TSection& m_a;
    model::TSection& m_b;
};

/// A target section takes a source section's formatting; undo gives back its own.
class TAssignSectOperation final : public TSubOperation {
public:
    TAssignSectOperation(model::TDoc& doc, model::TSection& target, model::TSection& source);
    ~TAssignSectOperation() override;
    void Undo() override;
    void Redo() override;

    /// What a section looks like: format, page setup, headers and footers,
    /// page numbers and notes.
    struct TLook;

private:
    model::TSection& m_target;
    model::TSection& m_source;
    std::unique_ptr<TLook> m_saved;
};

/// The six header and footer containers of a section.
class TChangeSectHeadersOperation final : public TSubOperation {
public:
    TChangeSectHeadersOperation(model::TDoc& doc, model::TSection& section,
                                const std::array<model::TField*, 6>& containers)
        : TSubOperation(doc), m_section(section), m_containers(containers)
    {
    }
    void Undo() override;

private:
    model::TSection& m_section;
    std::array<model::TField*, 6> m_containers;
};

/// The footnote and endnote settings of the sections of a paragraph span.
class TFormatNotesOperation final : public TSubOperation {
public:
    /// `settings` holds each section's footnote and endnote settings in turn;
    /// `marks`, when given, the document's footnote and endnote mark formats.
    TFormatNotesOperation(model::TDoc& doc, std::vector<model::TSection*> sections,
                          std::vector<std::pair<model::TNoteSettings, model::TNoteSettings>> settings,
                          const std::array<model::TCharFormat, 2>* marks = nullptr)
        : TSubOperation(doc), m_sections(std::move(sections)), m_settings(std::move(settings)),
          m_hasMarks(marks != nullptr)
    {
        if (marks)
            m_marks = *marks;
    }
    void Undo() override;

private:
    std::vector<model::TSection*> m_sections;
    std::vector<std::pair<model::TNoteSettings, model::TNoteSettings>> m_settings;
    bool m_hasMarks;
    std::array<model::TCharFormat, 2> m_marks{};
};

/// Footnotes become endnotes and back.
class TConvertNotesOperation final : public TSubOperation {
public:
    TConvertNotesOperation(model::TDoc& doc, std::vector<model::TField*> references)
        : TSubOperation(doc), m_references(std::move(references))
    {
    }
    void Undo() override;

private:
    std::vector<model::TField*> m_references;
};

/// The hyphenation options.
class TChangeHyphOptionsOperation final : public TSubOperation {
public:
    TChangeHyphOptionsOperation(model::TDoc& doc, const model::THyphenationSettings& settings)
        : TSubOperation(doc), m_settings(settings)
    {
    }
    void Undo() override;

private:
    model::THyphenationSettings m_settings;
};

/// Inserts or removes one or both codes of a field.
class TInsDelFieldOperation final : public TSubOperation {
public:
    TInsDelFieldOperation(model::TDoc& doc, model::TField& field);
    ~TInsDelFieldOperation() override;
    void Undo() override;

    /// The codes are in the document (the next execution removes them).
    bool Present = false;
    /// FieldCodes::Begin, End or Both.
    uint8_t Which = 3;
    model::TDocPosition BeginPosition;
    model::TDocPosition EndPosition;
    int32_t BeginOrder = 0;
    int32_t EndOrder = INT32_MAX;
    /// 1 the field is owned elsewhere, 2 it anchors a floating shape.
    uint8_t Options = 0;

private:
    void RemoveCode(const model::TDocPosition& position, bool begin, int32_t& order);
    void InsertCode(const model::TDocPosition& position, bool begin, int32_t order);

    model::TField& m_field;
    std::unique_ptr<model::TField> m_owned;
};

/// A field's text (a bookmark's name or an instruction).
class TEditFieldOperation final : public TSubOperation {
public:
    TEditFieldOperation(model::TDoc& doc, model::TField& field, std::u16string text)
        : TSubOperation(doc), m_field(field), m_text(std::move(text))
    {
    }
    void Undo() override;

private:
    model::TField& m_field;
    std::u16string m_text;
};

/// The break kind of the section a paragraph's section end closes.
class TChangeSectBreakOperation final : public TSubOperation {
public:
    TChangeSectBreakOperation(model::TDoc& doc, int32_t paragraph, model::TBreakKind kind)
        : TSubOperation(doc), m_paragraph(paragraph), m_kind(kind)
    {
    }
    void Undo() override;

private:
    int32_t m_paragraph;
    model::TBreakKind m_kind;
};

/// A field's code and text.
class TChangeFieldPropsOperation final : public TSubOperation {
public:
    TChangeFieldPropsOperation(model::TDoc& doc, model::TField& field, uint8_t code, std::u16string text)
        : TSubOperation(doc), m_field(field), m_code(code), m_text(std::move(text))
    {
    }
    void Undo() override;

private:
    model::TField& m_field;
    uint8_t m_code;
    std::u16string m_text;
};

/// The records of table rows, exchanged word by word where they differ.
class TFormatRowsOperation final : public TSubOperation {
public:
    /// The rows and their new records, the table's first paragraph, the points
    /// to show before and after, and the anchor they are relative to.
    TFormatRowsOperation(model::TDoc& doc, const std::vector<model::TTableRow*>& rows,
                         const std::vector<model::TTableRowRecord>& records, int32_t firstParagraph,
                         host::TPoint before, host::TPoint after, const model::TDocPosition& anchor);
    void Undo() override;

private:
    struct TWord {
        int32_t Value;
        uint32_t Offset;
    };
    struct TRowWords {
        model::TTableRow* Row;
        std::vector<TWord> Words;
    };
    std::vector<TRowWords> m_rows;
    int32_t m_firstParagraph;
    host::TPoint m_before;
    host::TPoint m_after;
    model::TDocPosition m_anchor;
};

} // namespace editing
