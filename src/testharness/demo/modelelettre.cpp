// The letter template: a zip archive in the OpenDocument layout, its Basic library beside
// the text.
#include "testharness/demo/modelelettre.h"

#include "zipctl/archive.h"

#include <QByteArray>
#include <string_view>
#include <utility>

namespace vora::demo {

namespace {

// The Basic module: the macro's text is a Basic string (quotes doubled) inside XML.
QByteArray moduleBasic(const QString& texteMacro)
{
    // The leading blank keeps the appended text apart from the last word of the document, since
    // the macro writes at the very end of the text.
    QString chaine = u' ' + texteMacro;
    // Quotes are doubled for Basic before the XML escaping below: "oui" becomes ""oui"", then
    // &quot;&quot;oui&quot;&quot;. In the other order no quote would be left to double, and the
    // Basic string would end early once the XML is read.
    chaine.replace(u'"', QStringLiteral("\"\""));
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Menus" script:language="StarBasic">Sub OuvrirMenu
  ThisComponent.getText().getEnd().setString(&quot;)")
           + chaine.toHtmlEscaped().toUtf8() + R"(&quot;)
End Sub
</script:module>)";
}

} // namespace

bool EcrireModeleLettre(const QString& chemin, const QString& texteMacro)
{
    const QByteArray basic = moduleBasic(texteMacro);
    // The order here is the order in the archive, so mimetype stays at the head. The module name
    // Menus must agree in the manifest path, script-lb.xml and the module itself. The array is
    // declared before the archive, hence destroyed after it.
    const std::pair<const char*, QByteArray> entrees[] = {
        {"mimetype", "application/vnd.oasis.opendocument.text-template"},
        {"META-INF/manifest.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text-template"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="Basic/script-lc.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="Basic/Standard/script-lb.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="Basic/Standard/Menus.xml" manifest:media-type="text/xml"/>
</manifest:manifest>)"},
        {"content.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"><office:body><office:text><text:p>Gabarit</text:p></office:text></office:body></office:document-content>)"},
        {"Basic/script-lc.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<library:libraries xmlns:library="http://openoffice.org/2000/library" xmlns:xlink="http://www.w3.org/1999/xlink">
 <library:library library:name="Standard" library:link="false"/>
</library:libraries>)"},
        {"Basic/Standard/script-lb.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<library:library xmlns:library="http://openoffice.org/2000/library" library:name="Standard" library:readonly="false" library:passwordprotected="false">
 <library:element library:name="Menus"/>
</library:library>)"},
        {"Basic/Standard/Menus.xml", basic},
    };
    // Truncating drops the entries of an earlier file, so mimetype gets index 0 on a second run
    // too.
    zipctl::Archive z(chemin, ZIP_CREATE | ZIP_TRUNCATE);
    if (!z.ok())
        return false;
    for (const auto& [nom, octets] : entrees) {
        // The archive copies nothing until it is written: the buffers outlive it.
        zip_source_t* source = zip_source_buffer(z.get(), octets.constData(), static_cast<zip_uint64_t>(octets.size()), 0);
        // A source that could not be made counts as -1, so both failures take the same exit.
        const zip_int64_t i = source ? zip_file_add(z.get(), nom, source, ZIP_FL_OVERWRITE) : -1;
        if (i < 0) {
            // The archive owns a source only once zip_file_add succeeds; after a failure it is
            // still ours to free, and freeing null does nothing.
            zip_source_free(source);
            return false;
        }
        // OpenDocument wants the media type first and stored as it is.
        if (std::string_view(nom) == "mimetype"
            && zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0) != 0)
            return false;
    }
    // The loop only registers the entries; their bytes are compressed and written here, so a full
    // disk shows up as false at this point.
    return z.commit();
}

} // namespace vora::demo
