#pragma once

#include "host/base/TResult.h"

namespace files {
class TLoadContext;
}

namespace packages {

/// Reads the clipboard's "HTML Format" block of a load (its offset header, then
/// the page) into the load's document: paragraphs, lists, tables, links,
/// bookmarks, pictures and rules. Data without "StartHTML:" gives nothing and is
/// no error. An error with its reason when the block is too large (after telling the user) or
/// memory runs out.
host::TStatus ReadHtmlDocument(files::TLoadContext& context);

/// The option "Récupérer les images sur l'Internet" of the load-and-save
/// options: pictures given by http and https addresses are downloaded while it
/// is on (default on).
bool HtmlPicturesFromInternet();
void SetHtmlPicturesFromInternet(bool on);

} // namespace packages
