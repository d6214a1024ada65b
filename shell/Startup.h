#pragma once

// The program's start-up, as far as it exists.

namespace shell {

/// Installs into every library's registry what the libraries above it provide:
/// each library's InstallDefaultServices, lowest library first. The program
/// calls it once, before any document is made; what no library provides yet
/// keeps its null object.
void InstallServices();
/// What the shell provides the libraries below it: the system clipboard's
/// manager, the structured commands' tools, the document templates, and the
/// default printer's margins for print preview.
void InstallDefaultServices();

/// Installs what needs the program's windows (the message box form, the document windows); the
/// program calls it once it shows windows. Tools without windows leave it out, so that their boxes go to the
/// error stream.
void InstallWindowServices();
/// Takes those services out again, before the windows go.
void UninstallWindowServices();

} // namespace shell
