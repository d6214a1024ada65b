#include "dialogs/format/FormatDialogs.h"

#include "dialogs/NotYetAvailable.h"

namespace dialogs {

bool ShowFontDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowFontDialog", "Format de la police");
    return false;
}

bool ShowParagraphDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowParagraphDialog", "Format du paragraphe");
    return false;
}

bool ShowFindParagraphFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowFindParagraphFormatDialog", "Format de paragraphe du texte à rechercher");
    return false;
}

bool ShowReplaceParagraphFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowReplaceParagraphFormatDialog",
                    "Format de paragraphe du texte de remplacement");
    return false;
}

bool ShowParagraphBordersDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowParagraphBordersDialog", "Bordures & arrière-plan de paragraphe");
    return false;
}

bool ShowDocumentStylesDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowDocumentStylesDialog", "Styles du document");
    return false;
}

bool ShowFindStyleDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowFindStyleDialog", "Style du texte à rechercher");
    return false;
}

bool ShowReplaceStyleDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowReplaceStyleDialog", "Style du texte de remplacement");
    return false;
}

bool ShowListDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowListDialog", "Liste");
    return false;
}

bool ShowBulletSymbolDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowBulletSymbolDialog", "Choisir le symbole à utiliser comme puce");
    return false;
}

bool ShowBulletPictureDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowBulletPictureDialog", "Choisir l'image à utiliser comme puce");
    return false;
}

bool ShowBulletsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowBulletsDialog", "Puces");
    return false;
}

bool ShowEditListFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowEditListFormatDialog", "Modifier le format de liste");
    return false;
}

bool ShowFindFontFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowFindFontFormatDialog", "Format de police du texte à rechercher");
    return false;
}

bool ShowReplaceFontFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowReplaceFontFormatDialog", "Format de police du texte de remplacement");
    return false;
}

bool ShowScaleFontDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowScaleFontDialog", "Modifier la taille de la police en pourcentage");
    return false;
}

bool ShowFindLanguageDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowFindLanguageDialog", "Langue du texte à rechercher");
    return false;
}

bool ShowReplaceLanguageDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowReplaceLanguageDialog", "Langue du texte de remplacement");
    return false;
}

bool ShowPictureFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowPictureFormatDialog", "Format de l'image");
    return false;
}

bool ShowRuleFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowRuleFormatDialog", "Format de la ligne horizontale");
    return false;
}

bool ShowDropCapFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowDropCapFormatDialog", "Format de la lettrine");
    return false;
}

bool ShowColumnsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowColumnsDialog", "Colonnes");
    return false;
}

bool ShowPageNumberFormatDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowPageNumberFormatDialog", "Format de la numérotation");
    return false;
}

bool ShowInsertTableDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertTableDialog", "Insérer un tableau");
    return false;
}

bool ShowInsertCellsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertCellsDialog", "Insérer des cellules");
    return false;
}

bool ShowTablePropertiesDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowTablePropertiesDialog", "Propriétés du tableau");
    return false;
}

bool ShowSplitCellsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowSplitCellsDialog", "Fractionner les cellules");
    return false;
}

bool ShowTableToTextDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowTableToTextDialog", "Convertir le tableau en texte");
    return false;
}

bool ShowDeleteCellsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowDeleteCellsDialog", "Supprimer les cellules");
    return false;
}

bool ShowApplyTemplateDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowApplyTemplateDialog", "Appliquer un modèle de document");
    return false;
}

bool ShowInsertPictureDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertPictureDialog", "Insérer une image");
    return false;
}

bool ShowTabStopsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowTabStopsDialog", "Tabulations");
    return false;
}

} // namespace dialogs
