<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!--
  The window's own Swedish for Qt's dialogs, boxes and menus: the texts that
  Qt's Swedish catalogue (qt_sv.qm, installed beside Qt) lacks, and the few it
  gets wrong. Both are loaded at start-up; where both have a text, this one
  wins. The sources are Qt's own English texts and contexts, not this
  program's, so the file is kept by hand: lupdate would find none of them in
  our sources and drop them.
-->
<TS version="2.1" language="sv_SE">
<context>
    <name>QPlatformTheme</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Save</source><translation>Spara</translation></message>
    <message><source>Save All</source><translation>Spara alla</translation></message>
    <message><source>Open</source><translation>Öppna</translation></message>
    <message><source>&amp;Yes</source><translation>&amp;Ja</translation></message>
    <message><source>Yes to &amp;All</source><translation>Ja till &amp;alla</translation></message>
    <message><source>&amp;No</source><translation>&amp;Nej</translation></message>
    <message><source>N&amp;o to All</source><translation>N&amp;ej till alla</translation></message>
    <message><source>Abort</source><translation>Avbryt</translation></message>
    <message><source>Retry</source><translation>Försök igen</translation></message>
    <message><source>Ignore</source><translation>Ignorera</translation></message>
    <message><source>Close</source><translation>Stäng</translation></message>
    <message><source>Cancel</source><translation>Avbryt</translation></message>
    <message><source>Discard</source><translation>Förkasta</translation></message>
    <message><source>Help</source><translation>Hjälp</translation></message>
    <message><source>Apply</source><translation>Verkställ</translation></message>
    <message><source>Reset</source><translation>Återställ</translation></message>
    <message><source>Restore Defaults</source><translation>Återställ standardvärden</translation></message>
</context>
<context>
    <!-- The standard buttons' texts on a GNOME desktop. -->
    <name>QGnomeTheme</name>
    <message><source>&amp;OK</source><translation>&amp;OK</translation></message>
    <message><source>&amp;Save</source><translation>&amp;Spara</translation></message>
    <message><source>&amp;Cancel</source><translation>&amp;Avbryt</translation></message>
    <message><source>&amp;Close</source><translation>&amp;Stäng</translation></message>
    <message><source>Close without Saving</source><translation>Stäng utan att spara</translation></message>
</context>
<context>
    <name>QFileDialog</name>
    <message><source>Look in:</source><translation>Leta i:</translation></message>
    <message><source>&amp;Choose</source><translation>&amp;Välj</translation></message>
    <message><source>&amp;New Folder</source><translation>&amp;Ny mapp</translation></message>
    <message><source>Show </source><translation>Visa </translation></message>
    <message><source>Remove</source><translation>Ta bort</translation></message>
    <message><source>Recent Places</source><translation>Senaste platser</translation></message>
    <message><source>Go back</source><translation>Gå bakåt</translation></message>
    <message><source>Go forward</source><translation>Gå framåt</translation></message>
    <message><source>Go to the parent directory</source><translation>Gå till överordnad katalog</translation></message>
    <message><source>Create a New Folder</source><translation>Skapa en ny mapp</translation></message>
    <message><source>Change to list view mode</source><translation>Visa som lista</translation></message>
    <message><source>Change to detail view mode</source><translation>Visa med detaljer</translation></message>
    <message><source>Sidebar</source><translation>Sidopanel</translation></message>
    <message><source>List of places and bookmarks</source><translation>Platser och bokmärken</translation></message>
    <message><source>Files</source><translation>Filer</translation></message>
    <!-- Qt's catalogue has these two with backslashes before the quotation marks. -->
    <message><source>Are you sure you want to delete '%1'?</source><translation>Är du säker på att du vill ta bort ”%1”?</translation></message>
    <message><source>'%1' is write protected.
Do you want to delete it anyway?</source><translation>”%1” är skrivskyddad.
Vill du ta bort den ändå?</translation></message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message><source>Computer</source><translation>Dator</translation></message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message><source>Drive</source><translation>Enhet</translation></message>
    <message><source>Folder</source><comment>All other platforms</comment><translation>Mapp</translation></message>
    <message><source>Unknown</source><translation>Okänd</translation></message>
</context>
<context>
    <!-- Qt's catalogue writes commas for the dots. -->
    <name>QMessageBox</name>
    <message><source>Hide Details...</source><translation>Dölj detaljer...</translation></message>
</context>
<context>
    <!-- The manual's menu under the right mouse button. -->
    <name>QWidgetTextControl</name>
    <message><source>&amp;Undo</source><translation>&amp;Ångra</translation></message>
    <message><source>&amp;Redo</source><translation>&amp;Gör om</translation></message>
    <message><source>Cu&amp;t</source><translation>Klipp &amp;ut</translation></message>
    <message><source>&amp;Copy</source><translation>&amp;Kopiera</translation></message>
    <message><source>Copy &amp;Link Location</source><translation>Kopiera &amp;länkadress</translation></message>
    <message><source>&amp;Paste</source><translation>Klistra &amp;in</translation></message>
    <message><source>Delete</source><translation>Ta bort</translation></message>
    <message><source>Select All</source><translation>Markera alla</translation></message>
</context>
</TS>
