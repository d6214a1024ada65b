// The names of the operation kinds, as the Undo and Redo commands show them.

#include "editing/Undo.h"

namespace editing {

// Turns an operation kind into a French phrase by direct indexing: the numeric value of the kind
// is the position in the table, so entries must stay in the order of the enumeration. The array
// size is fixed by the kind count; a kind added without its phrase would leave a null pointer at
// the end, while a surplus phrase would not compile. Most phrases carry their article, so they can
// be set into a sentence, as the progress text of JoinParagraphs does after converting them from
// UTF-8.
static const char* const Names[model::OperationKindCount] = {
    "la commande",
    "la mise en page",
    "l'enregistrement de la sélection",
    "l'enregistrement de l'image",
    "la réduction du nombre de pages",
    "la mise en forme du paragraphe",
    "la mise en forme des tabulations",
    "l'application du style au document",
    "la modification des styles",
    "la mise en forme de la police",
    "l'application du pinceau à format",
    "le surlignage",
    "la modification de la couleur de police",
    "l'opération de collage",
    "la commande Coller tout le format",
    "la saisie de texte",
    "l'insertion de caractère",
    "l'insertion d'image",
    "l'insertion de fichier",
    "l'insertion de fonction",
    "l'effacement de texte",
    "le déplacement de texte",
    "le remplacement de texte",
    "la commande Rechercher/Remplacer",
    "la réunion des paragraphes",
    "la séparation des paragraphes",
    "le tri des paragraphes",
    "la mise à jour des styles",
    "la conversion entre configurations clavier",
    "la mise en majuscules",
    "la mise en minuscules",
    "l'inversion de la casse",
    "la commande Majuscule en début de phrase",
    "la commande 1ère lettre des mots en majuscule",
    "le calcul du résultat",
    "la mise en forme de l'image",
    "l'application de modèle",
    "la correction de l'orthographe",
    "le changement de langue",
    "le changement de langue par défaut",
    "la correction automatique",
    "la mise en forme des sections",
    "la mise en forme du signet",
    "la mise en forme de l'hyperlien",
    "la désactivation des hyperliens",
    "la création de table des matières",
    "l'insertion de champ",
    "la suppression des champs",
    "la mise à jour des champs",
    "la modification du saut de section",
    "la commande en-tête et pied de page",
    "la commande identique au précédent",
    "l'insertion de numéro de page",
    "la commande enveloppes",
    "la commande enregistrer comme insert",
    "l'insertion",
    "la coupe de mots",
    "la création de liste",
    "le déplacement des paragraphes",
    "les notes de bas de page/de fin",
    "synonymes",
    "la mise en forme du tableau",
    "modifier les propriétés du document",
    "index",
    "protéger la sélection",
    "ligne horizontale",
    "navigation éclair",
    "lettrines",
};

// The pointer returned refers to a string literal, so it stays valid for the whole run and is not
// to be freed.
const char* OperationName(model::TOperationKind kind)
{
    // The cast to a signed integer lets one test catch both ends: a kind of -1 or one equal to the
    // kind count falls back to entry 0, "la commande".
    const int index = int(kind);
    return index >= 0 && index < model::OperationKindCount ? Names[index] : Names[0];
}

} // namespace editing
