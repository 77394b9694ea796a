/*
 * Checks that text stays inside its PowerShell literal, and compares the finished elevation script
 * letter by letter.
 */
#include "platform/elevation.h"

#include "base/testing/helpers.h"

namespace zelvik::platform::detail {
namespace {

TEST(Elevation, NoKindOfQuoteEndsALiteral) {
  // The four typographic single quotes are doubled like the plain one, while the double quote and
  // the dollar sign pass unchanged.
  EXPECT_EQ(powershell_quote("a'b‘c’d‚e‛f“$x"), "'a''b‘‘c’’d‚‚e‛‛f“$x'");
}

TEST(Elevation, TheScriptPassesOnPathsAndTheExitCode) {
  // The arguments share one literal, each in double quotes, so the space in the second does not
  // split it.
  EXPECT_EQ(elevation_script(path_from_utf8(R"(C:\李's\svc.exe)"), {"install", R"(C:\李's\sing box.exe)"}),
            R"(try { [Console]::OutputEncoding = [Text.Encoding]::UTF8 } catch {}
$ErrorActionPreference = 'Stop'
try { $p = Start-Process -FilePath 'C:\李''s\svc.exe' -ArgumentList '"install" "C:\李''s\sing box.exe"' -Verb RunAs -Wait -PassThru; exit $p.ExitCode }
catch { if ($_.Exception.Message -match 'cancel|取消') { exit 1223 }; [Console]::Error.WriteLine($_.Exception.Message); exit 1 })");
}

}  // namespace
}  // namespace zelvik::platform::detail
