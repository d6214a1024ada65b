#pragma once

namespace files {

// Types of the files library that other folders name without including their headers.

class TLoadContext;
class TReadWindow;
class TFormatState;
class TRtfReader;
struct TRtfToken;
class TFilesRegistry;
class TFileShell;
class TWordBinaryFormats;
class TPackageFormats;
class TRtfPictures;
class TEncryptedFormat;
class TWindowDecryptor;

} // namespace files
