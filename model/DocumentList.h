#pragma once

// Documents made by the factories, the critical-change state the application's
// exception handler reads, and the model's start-up and shutdown.

#include <cstddef>

namespace model {

class TDoc;
class TShape;

/// The depth of critical changes under way, and the document last marked; the
/// application's exception handler reads them.
int CriticalChangeDepth();
TDoc* CriticalChangeDocument();
/// After an error in a change: the depth goes back to 0 and no document is marked.
void ResetCriticalChanges();

/// Documents made by the factories belong to the program-wide document list
/// until they are destroyed; the dispatcher keeps the open ones.
TDoc* CreateDocWithWindow();
TDoc* CreateDocWithoutWindow();
/// Frees a document made for temporary use unless it is an open document.
void FreeTempDoc(TDoc* doc);
/// Frees a document made by a factory.
void DestroyDocument(TDoc* doc);
/// Number of documents made by the factories and not yet destroyed.
size_t LiveDocumentCount();

/// Decides after painting whether the shape's picture stays loaded: true when
/// it is unloaded or memory is not exceeded; otherwise the least used other
/// loaded picture of all documents (the program-wide document list) is unloaded in its place, unless there is
/// none, or this is not the last painted shape and that picture is used at
/// least as often (then false: the caller unloads this one). The dispatcher
/// keeps `lastPainted`.
bool KeepPictureLoaded(TShape& shape, const TShape* lastPainted);

/// Start-up and shutdown of the document model: format templates and pools.
void DocumentUnitInit();
void DocumentUnitShutdown();

} // namespace model
