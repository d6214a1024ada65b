#include "model/Services.h"

TLineFitting::~TLineFitting() = default;
TLayoutServices::~TLayoutServices() = default;
TEditingServices::~TEditingServices() = default;
TSpellcheckFacts::~TSpellcheckFacts() = default;

static TLineFitting* g_fitting = nullptr;
static TLayoutServices* g_layout = nullptr;
static TEditingServices* g_editing = nullptr;
static const TSpellcheckFacts* g_spellcheck = nullptr;

void InstallLineFitting(TLineFitting* fitting)
{
    g_fitting = fitting;
}

TLineFitting* LineFitting()
{
    return g_fitting;
}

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
