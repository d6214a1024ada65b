#include "files/LoadContext.h"

#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <unistd.h>

namespace files {

using namespace model;

TFormatState::~TFormatState() = default;

TLoadContext::TLoadContext(TDoc& doc, TDocOpeningOptions& options)
    : Doc(doc), Options(options), Styles(std::make_unique<TStyleList>(&doc))
{
    DefaultCharFormat(DefaultChar);
    DefaultParFormat(DefaultPar);
    DefaultPar.LineSpacing = 240;
    DefaultPar.OutlineLevel = 9;
    List = &Main;
}

TLoadContext::~TLoadContext()
{
    // A copy of a file in use never outlives its load.
    if (!TemporaryCopy.empty())
        ::unlink(TemporaryCopy.c_str());
}

TPar* TLoadContext::NewParagraph(const TParFormat& format)
{
    std::unique_ptr<TPar> par = Doc.CreateParagraph();
    par->Format() = format;
    Paragraph = par.get();
    List->push_back(std::move(par));
    return Paragraph;
}

} // namespace files
