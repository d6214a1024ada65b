#include "model/Services.h"

namespace model {

TLineFitting::~TLineFitting() = default;
TSpellcheckFacts::~TSpellcheckFacts() = default;

static TLineFitting* g_fitting = nullptr;
static const TSpellcheckFacts* g_spellcheck = nullptr;

void InstallLineFitting(TLineFitting* fitting)
{
    g_fitting = fitting;
}

TLineFitting* LineFitting()
{
    return g_fitting;
}

void InstallSpellcheckFacts(const TSpellcheckFacts* facts)
{
    g_spellcheck = facts;
}

const TSpellcheckFacts* SpellcheckFacts()
{
    return g_spellcheck;
}

} // namespace model
