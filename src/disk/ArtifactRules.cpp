/*
 * Holds the one table of build-artifact folder rules. Each rule pairs an exact folder name with
 * the marker files that confirm a project, says where those markers sit, and carries the texts
 * shown to the user, a safety level and an icon name. The table is a function-local static: it is
 * built once on first call (C++ guarantees thread-safe initialisation) and never changed
 * afterwards.
 */
#include "disk/ArtifactRules.h"

namespace harrowfen::DiskKnowledge {

// Returns a reference to the static table, valid for the rest of the program; callers read it and
// must not copy-modify expectations into it.
const std::vector<ArtifactRule>& artifactRules() {
    // The entries are positional aggregates matching ArtifactRule's field order (dirName, markers,
    // markerInside, kind, what, by, loss, safety, icon). Most of these fields are string_views, so
    // reordering the struct's fields would silently shift texts between fields instead of failing
    // to compile. Only ".venv" and "venv" set markerInside, since pyvenv.cfg lives inside the
    // environment itself. Those two are also the only "caution" rules: deleting them loses
    // installed packages. "DerivedData" and ".terraform" list no markers, so the folder name alone
    // matches. "build" and ".gradle" each accept any of several build files.
    static const std::vector<ArtifactRule> rules = {
        {"node_modules", {"package.json"}, false, "node_modules",
         "JavaScript dependencies installed for this project.", "npm / yarn / pnpm install.",
         "The project won't run until you run `npm install` (or yarn/pnpm) again.", Safety::safe,
         "shippingbox"},
        {".build", {"Package.swift"}, false, "SwiftPM build",
         "Swift Package Manager build products and checkouts.", "swift build / Xcode packages.",
         "Next `swift build` is a full rebuild.", Safety::safe, "swift"},
        {"Pods", {"Podfile"}, false, "CocoaPods", "Third-party pods installed into this iOS project.",
         "pod install.", "Run `pod install` before building again.", Safety::safe, "cube.box"},
        {"DerivedData", {}, false, "Xcode build cache", "Project-local Xcode build products.",
         "Xcode / xcodebuild with a custom DerivedData path.", "Next build is a full rebuild.",
         Safety::safe, "hammer"},
        {"build",
         {"build.gradle", "build.gradle.kts", "pubspec.yaml", "CMakeLists.txt", "settings.gradle",
          "settings.gradle.kts"},
         false, "Build output", "Compiled output of a Gradle / Flutter / CMake build.",
         "The project's build tool.", "Next build is a full rebuild.", Safety::safe, "hammer"},
        {"target", {"Cargo.toml", "pom.xml"}, false, "Build output", "Rust (cargo) or Maven build output.",
         "cargo build / mvn.", "Next build is a full rebuild.", Safety::safe, "hammer"},
        {".gradle", {"build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts"}, false,
         "Gradle project cache", "Per-project Gradle state.", "Gradle.", "Nothing; recreated on next build.",
         Safety::safe, "cube"},
        {".next", {"package.json"}, false, "Next.js build", "Next.js dev/production build cache.",
         "next dev / next build.", "Next start is slower.", Safety::safe, "hammer"},
        {".nuxt", {"package.json"}, false, "Nuxt build", "Nuxt build output.", "nuxt dev / build.",
         "Nothing; regenerated.", Safety::safe, "hammer"},
        {".turbo", {"package.json"}, false, "Turborepo cache", "Turborepo task cache.", "turbo.",
         "Cached tasks re-run.", Safety::safe, "hammer"},
        {".parcel-cache", {"package.json"}, false, "Parcel cache", "Parcel bundler cache.", "parcel.",
         "Nothing.", Safety::safe, "hammer"},
        {".angular", {"angular.json"}, false, "Angular cache", "Angular CLI build cache.",
         "ng build / serve.", "Nothing.", Safety::safe, "hammer"},
        {".dart_tool", {"pubspec.yaml"}, false, "Dart tool cache", "Flutter/Dart generated tooling files.",
         "flutter pub get.", "Run `flutter pub get` again.", Safety::safe, "bird"},
        {".venv", {"pyvenv.cfg"}, true, "Python virtualenv",
         "An isolated Python environment with installed packages.", "python -m venv / uv / poetry.",
         "Recreate it and reinstall requirements (pip install -r requirements.txt).", Safety::caution,
         "terminal"},
        {"venv", {"pyvenv.cfg"}, true, "Python virtualenv",
         "An isolated Python environment with installed packages.", "python -m venv.",
         "Recreate it and reinstall requirements.", Safety::caution, "terminal"},
        {".terraform", {}, false, "Terraform providers", "Downloaded Terraform providers & modules.",
         "terraform init.", "Run `terraform init` again.", Safety::safe, "cloud"},
    };
    // Sixteen entries, in the order the header promises.
    return rules;
}

}  // namespace harrowfen::DiskKnowledge
