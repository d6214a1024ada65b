#include "model/Services.h"

TLayoutServices::~TLayoutServices() = default;
TEditingServices::~TEditingServices() = default;
TSpellcheckFacts::~TSpellcheckFacts() = default;

static TLayoutServices* g_layout = nullptr;
static TEditingServices* g_editing = nullptr;
static const TSpellcheckFacts* g_spellcheck = nullptr;

void InstallLayoutServices(TLayoutServices* services)
{
    g_layout = services;
}

void InstallEditingServices(TEditingServices* services)
{
    g_editing = services;
}

TLayoutServices* LayoutServices()
{
    return g_layout;
}

TEditingServices* EditingServices()
{
    return g_editing;
}

void InstallSpellcheckFacts(const TSpellcheckFacts* facts)
{
    g_spellcheck = facts;
}

const TSpellcheckFacts* SpellcheckFacts()
{
    return g_spellcheck;
}
