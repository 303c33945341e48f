/*
 * Models Java locale objects and the static calls that make them. Both ways of getting one, the
 * default from the environment and construction from text arguments, end in a LocaleObject, whose
 * constructor normalises the letter case. Later method calls by name are answered from those
 * stored parts, so the comparison and the three-letter lookup can rely on that case.
 */
#include "platform/android/desktop/LocaleStandIn.h"

#include <cctype>
#include <map>
#include <stdexcept>

#include "platform/engine/SystemLocale.h"

namespace android {
namespace {

// The cast to unsigned char is required: toupper and tolower are undefined for negative values,
// which bytes above 127 give where char is signed.
std::string Cased(std::string s, bool upper) {
    for (auto& c : s)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool AllText(const JavaArgs& args) {
    for (auto& a : args)
        if (!a.IsText()) return false;
    return true;
}

}  // namespace

// Language becomes lower case and country upper case, while the variant is kept as given: "EN" and
// "us" give "en_US".
LocaleObject::LocaleObject(std::string language, std::string country, std::string variant)
    : JavaInstance(LocaleStandIn::CLASS_NAME),
      language_(Cased(std::move(language), false)),
      country_(Cased(std::move(country), true)),
      variant_(std::move(variant)) {}

std::string LocaleObject::ToString() const {
    // A variant alone is not printed: without language and country the result is empty.
    if (language_.empty() && country_.empty()) return "";
    std::string out = language_;
    // The separator is written for an absent country too when a variant follows, so the variant
    // stays in third place: "en" with variant "POSIX" gives "en__POSIX", and country "US" alone
    // gives "_US".
    if (!country_.empty() || !variant_.empty()) out += "_" + country_;
    if (!variant_.empty()) out += "_" + variant_;
    return out;
}

std::optional<JavaValue> LocaleObject::Invoke(const std::string& method, const JavaArgs& args) {
    // Calls with arguments are settled here, so the names below match only without arguments.
    // Anything unknown gives nullopt, which is distinct from a real answer such as an empty text.
    if (!args.empty()) {
        if (method == "equals" && args.size() == 1) {
            auto other = args[0].AsObject().As<LocaleObject>();
            // Equality is that of the printed form, so locales built as ("EN", "us") and ("en",
            // "US") are equal. An argument that is not a LocaleObject gives false, not an error.
            return JavaValue(other && other->ToString() == ToString());
        }
        return std::nullopt;
    }
    if (method == "getLanguage") return JavaValue(language_);
    if (method == "getCountry") return JavaValue(country_);
    if (method == "getVariant") return JavaValue(variant_);
    if (method == "toString") return JavaValue(ToString());
    if (method == "getISO3Language") {
        // An empty language is a valid locale and answers an empty code; only a non-empty language
        // without a code throws.
        if (language_.empty()) return JavaValue("");
        auto code = LocaleStandIn::Iso3Language(language_);
        if (!code) throw std::runtime_error("Couldn't find 3-letter language code for " + language_);
        return JavaValue(*code);
    }
    return std::nullopt;
}

LocaleStandIn::LocaleStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> LocaleStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    if (method == "getDefault" && args.empty()) {
        // The environment is read at each call and a new object is made, so two results are equal
        // by text but are not the same object.
        auto locale = engine::SystemLocale::FromEnvironment();
        return JavaValue(std::make_shared<LocaleObject>(locale.language, locale.country));
    }
    return StandInClass::CallStatic(method, args);
}

std::shared_ptr<JavaInstance> LocaleStandIn::New(const JavaArgs& args) {
    // The count is checked first because AllText is true for an empty list, and args[0] is read
    // below. A wrong count or a non-text argument gives a null pointer.
    if (args.empty() || args.size() > 3 || !AllText(args)) return nullptr;
    // Omitted parts become empty. A single argument is not split: "en_US" is stored whole as the
    // language "en_us", with no country, and has no three-letter code.
    return std::make_shared<LocaleObject>(args[0].AsText(), args.size() > 1 ? args[1].AsText() : "",
                                          args.size() > 2 ? args[2].AsText() : "");
}

std::optional<std::string> LocaleStandIn::Iso3Language(const std::string& language) {
    // Three-character input is taken to be a three-letter code already and returned unchecked, so
    // "xyz" gives "xyz".
    if (language.size() == 3) return language;
    // Keys are lower case and matched exactly, so callers must pass lower case, as LocaleObject
    // does. Some languages have two keys with one result, the older and the newer code: "iw" and
    // "he" both give "heb", "in" and "id" both give "ind".
    static const std::map<std::string, std::string, std::less<>> codes = {
        {"aa", "aar"}, {"ab", "abk"}, {"af", "afr"}, {"ak", "aka"}, {"am", "amh"}, {"an", "arg"},
        {"ar", "ara"}, {"as", "asm"}, {"av", "ava"}, {"ay", "aym"}, {"az", "aze"}, {"ba", "bak"},
        {"be", "bel"}, {"bg", "bul"}, {"bh", "bih"}, {"bi", "bis"}, {"bm", "bam"}, {"bn", "ben"},
        {"bo", "bod"}, {"br", "bre"}, {"bs", "bos"}, {"ca", "cat"}, {"ce", "che"}, {"ch", "cha"},
        {"co", "cos"}, {"cr", "cre"}, {"cs", "ces"}, {"cu", "chu"}, {"cv", "chv"}, {"cy", "cym"},
        {"da", "dan"}, {"de", "deu"}, {"dv", "div"}, {"dz", "dzo"}, {"ee", "ewe"}, {"el", "ell"},
        {"en", "eng"}, {"eo", "epo"}, {"es", "spa"}, {"et", "est"}, {"eu", "eus"}, {"fa", "fas"},
        {"ff", "ful"}, {"fi", "fin"}, {"fj", "fij"}, {"fo", "fao"}, {"fr", "fra"}, {"fy", "fry"},
        {"ga", "gle"}, {"gd", "gla"}, {"gl", "glg"}, {"gn", "grn"}, {"gu", "guj"}, {"gv", "glv"},
        {"ha", "hau"}, {"he", "heb"}, {"hi", "hin"}, {"ho", "hmo"}, {"hr", "hrv"}, {"ht", "hat"},
        {"hu", "hun"}, {"hy", "hye"}, {"hz", "her"}, {"ia", "ina"}, {"id", "ind"}, {"ie", "ile"},
        {"ig", "ibo"}, {"ii", "iii"}, {"ik", "ipk"}, {"in", "ind"}, {"io", "ido"}, {"is", "isl"},
        {"it", "ita"}, {"iu", "iku"}, {"iw", "heb"}, {"ja", "jpn"}, {"ji", "yid"}, {"jv", "jav"},
        {"ka", "kat"}, {"kg", "kon"}, {"ki", "kik"}, {"kj", "kua"}, {"kk", "kaz"}, {"kl", "kal"},
        {"km", "khm"}, {"kn", "kan"}, {"ko", "kor"}, {"kr", "kau"}, {"ks", "kas"}, {"ku", "kur"},
        {"kv", "kom"}, {"kw", "cor"}, {"ky", "kir"}, {"la", "lat"}, {"lb", "ltz"}, {"lg", "lug"},
        {"li", "lim"}, {"ln", "lin"}, {"lo", "lao"}, {"lt", "lit"}, {"lu", "lub"}, {"lv", "lav"},
        {"mg", "mlg"}, {"mh", "mah"}, {"mi", "mri"}, {"mk", "mkd"}, {"ml", "mal"}, {"mn", "mon"},
        {"mr", "mar"}, {"ms", "msa"}, {"mt", "mlt"}, {"my", "mya"}, {"na", "nau"}, {"nb", "nob"},
        {"nd", "nde"}, {"ne", "nep"}, {"ng", "ndo"}, {"nl", "nld"}, {"nn", "nno"}, {"no", "nor"},
        {"nr", "nbl"}, {"nv", "nav"}, {"ny", "nya"}, {"oc", "oci"}, {"oj", "oji"}, {"om", "orm"},
        {"or", "ori"}, {"os", "oss"}, {"pa", "pan"}, {"pi", "pli"}, {"pl", "pol"}, {"ps", "pus"},
        {"pt", "por"}, {"qu", "que"}, {"rm", "roh"}, {"rn", "run"}, {"ro", "ron"}, {"ru", "rus"},
        {"rw", "kin"}, {"sa", "san"}, {"sc", "srd"}, {"sd", "snd"}, {"se", "sme"}, {"sg", "sag"},
        {"si", "sin"}, {"sk", "slk"}, {"sl", "slv"}, {"sm", "smo"}, {"sn", "sna"}, {"so", "som"},
        {"sq", "sqi"}, {"sr", "srp"}, {"ss", "ssw"}, {"st", "sot"}, {"su", "sun"}, {"sv", "swe"},
        {"sw", "swa"}, {"ta", "tam"}, {"te", "tel"}, {"tg", "tgk"}, {"th", "tha"}, {"ti", "tir"},
        {"tk", "tuk"}, {"tl", "tgl"}, {"tn", "tsn"}, {"to", "ton"}, {"tr", "tur"}, {"ts", "tso"},
        {"tt", "tat"}, {"tw", "twi"}, {"ty", "tah"}, {"ug", "uig"}, {"uk", "ukr"}, {"ur", "urd"},
        {"uz", "uzb"}, {"ve", "ven"}, {"vi", "vie"}, {"vo", "vol"}, {"wa", "wln"}, {"wo", "wol"},
        {"xh", "xho"}, {"yi", "yid"}, {"yo", "yor"}, {"za", "zha"}, {"zh", "zho"}, {"zu", "zul"},
    };
    auto it = codes.find(language);
    if (it == codes.end()) return std::nullopt;
    return it->second;
}

}  // namespace android
