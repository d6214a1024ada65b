#pragma once

// The program's start-up, as far as it exists.

namespace app {

/// Installs into every library's registry what the libraries above it provide:
/// each library's InstallDefaultServices, lowest library first. The program
/// calls it once, before any document is made; what no library provides yet
/// keeps its null object.
void InstallServices();
/// What the shell provides the libraries below it: editing's option values,
/// message boxes, links, clipboard facts, clipboard manager, structured
/// commands' tools, document templates and fast-navigation slots; layout's font
/// questions, its listener of changed fonts (the main window, once made) and the
/// default printer's margins for print preview; the platform layer's link host.
void InstallDefaultServices();

/// Installs what the shell gives the libraries below it and answers with its main window, its
/// dispatcher and its templates (app/ShellServices.h): the model's questions about open documents,
/// the window framework's hooks, the progress and templates of loading and saving, the main window's
/// progress and the sounds for editing, the document windows' shell, and the web and e-book export.
void InstallShellServices();
/// Installs the shell's options peer (hot keys, sounds, bars written with the options); the program
/// calls it once the sound manager runs.
void InstallShellOptionsPeer();

/// Installs what needs the program's windows (the message box form, the folder dialog, the document
/// windows); the program calls it once it shows windows. Tools without windows leave it out, so that
/// their boxes go to the error stream.
void InstallWindowServices();
/// Takes those services out again, before the windows go.
void UninstallWindowServices();

} // namespace app
