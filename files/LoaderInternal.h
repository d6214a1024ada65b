#pragma once

// Shared by the loader's sources only.

#include "host/base/TResult.h"
#include "model/DocTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace files {

class TLoadContext;

/// Runs the reader of a format (plain text for every format without one); an
/// error with the reader's reason when it failed.
host::TStatus RunReader(model::DocFormat format, TLoadContext& context);

/// Opens the file of the context's options for the document (read-write as a
/// lock, read-only, or a copy when another program holds it) and points the
/// document's file handle at it. False when the load ends here; every message
/// was shown.
bool OpenDocumentFile(TLoadContext& context);
/// Closes what OpenDocumentFile opened that the document does not keep, and
/// deletes the temporary copy.
void CloseLoadedFile(TLoadContext& context, bool keepHandle);

/// The name a message shows for a file.
std::string DisplayFileName(std::u16string_view path);
/// Shows an error with the file's name in place of "%s".
void ReportFileError(const char* format, std::u16string_view path);

/// The loader's messages.
namespace LoaderText {
inline constexpr const char* FileInUse =
    "Le fichier \"%s\" est en cours d'utilisation par une autre application. Faire une copie ?";
inline constexpr const char* CopyFailed = "Erreur lors de la copie du fichier \"%s\".";
inline constexpr const char* CannotOpen = "Impossible d'ouvrir le fichier \"%s\".";
inline constexpr const char* CannotRead =
    "Impossible de lire le fichier \"%s\" : vous n'avez pas l'autorisation d'y accéder.";
inline constexpr const char* DamagedEncrypted =
    "Le fichier \"%s\" est un document COD crypté endommagé : il est trop court pour contenir un document.";
inline constexpr const char* PartsLeftOut =
    "Le document \"%s\" a été ouvert, mais une partie de son contenu a été laissée de côté : %s.";
inline constexpr const char* PartsLeftOutOfContent = "Une partie du contenu lu a été laissée de côté : %s.";
inline constexpr const char* DeepGroupsLeftOut = "du texte imbriqué dans plus de 500 groupes";
inline constexpr const char* DeepElementsLeftOut =
    "la structure des éléments imbriqués sur plus de 256 niveaux (leur texte est gardé)";
inline constexpr const char* LargePicturesLeftOut = "des images trop grandes, remplacées par un cadre vide";
inline constexpr const char* CutBinaryDataLeftOut =
    "des données binaires annoncées plus longues que le fichier, et ce qui les suit";
inline constexpr const char* DamagedPartsLeftOut = "des parties endommagées du fichier";
inline constexpr const char* CutTextLeftOut = "la fin du document, qui manque dans le fichier coupé";
inline constexpr const char* RevisionsAccepted =
    "Les modifications suivies de ce document ont été acceptées à l'ouverture.";
inline constexpr const char* NotAKnownFormat =
    "Le fichier \"%s\" n'est pas dans un format que Corvalen sait lire.";
inline constexpr const char* ReadError = "Erreur lors de la lecture du fichier \"%s\".";
inline constexpr const char* WrongFormat =
    "Le fichier \"%s\" n'est pas un fichier valide de format \"%s\". Voulez-vous "
    "que Corvalen essaie de détecter le format réel de ce fichier ?";
inline constexpr const char* ReaderFailed =
    "Une erreur s'est produite lors de l'ouverture du document \"%s\".";
/// The same with the reader's reason after the name.
inline constexpr const char* ReaderFailedBecause =
    "Une erreur s'est produite lors de l'ouverture du document \"%s\" : %s.";
inline constexpr const char* Loading = "Chargement du document \"%s\" ...";
inline constexpr const char* Fetching = "Récupération de \"%s\" ...";
} // namespace LoaderText

} // namespace files
