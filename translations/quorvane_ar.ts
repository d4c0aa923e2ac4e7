<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>MainToolbar</name>
    <message>
        <source>Export...</source>
        <translation>تصدير...</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>استيراد...</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>دفتر العناوين</translation>
    </message>
    <message>
        <source>Accounts...</source>
        <translation>الحسابات...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>الخيارات...</translation>
    </message>
    <message>
        <source>Send/Receive</source>
        <translation>إرسال/تلقي</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>إعادة توجيه</translation>
    </message>
    <message>
        <source>Ctrl + F</source>
        <translation>Ctrl + F</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>رد</translation>
    </message>
    <message>
        <source>Ctrl + R</source>
        <translation>Ctrl + R</translation>
    </message>
    <message>
        <source>Reply to All</source>
        <translation>رد على الكل</translation>
    </message>
    <message>
        <source>Alt + R</source>
        <translation>Alt + R</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Ctrl + D</source>
        <translation>Ctrl + D</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>استعادة</translation>
    </message>
    <message>
        <source>Back to the folder it was deleted from</source>
        <translation>إعادة الرسالة إلى المجلد الذي حُذفت منه</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>معاينة</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>معاينة قبل الطباعة</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>جديد...</translation>
    </message>
    <message>
        <source>New Mail Message (Ctrl + N)</source>
        <translation>رسالة بريد جديدة (Ctrl + N)</translation>
    </message>
    <message>
        <source>Not Spam</source>
        <translation>ليس بريدًا عشوائيًا</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>بريد عشوائي</translation>
    </message>
    <message>
        <source>Spam Address</source>
        <translation>عنوان بريد عشوائي</translation>
    </message>
    <message>
        <source>Trusted Address</source>
        <translation>عنوان موثوق</translation>
    </message>
    <message>
        <source>Zoon In</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>Ctrl + +</source>
        <translation>Ctrl + +</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>General</source>
        <translation>عام</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>الرئيسية</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>أدوات</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>الكشف</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>إجراءات</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>التكبير والتصغير</translation>
    </message>
    <message>
        <source>View</source>
        <translation>عرض</translation>
    </message>
</context>
<context>
    <name>WebEngineLoader</name>
    <message>
        <source>%1 was built for another version of Quorvane</source>
        <translation>بُني %1 لإصدار آخر من Quorvane</translation>
    </message>
    <message>
        <source>%1 is not Quorvane&apos;s browser engine module</source>
        <translation>%1 ليس وحدة محرك المتصفح الخاصة بـ Quorvane</translation>
    </message>
    <message>
        <source>the browser engine module was not found (looked for %1)</source>
        <translation>لم يُعثر على وحدة محرك المتصفح (جرى البحث عن %1)</translation>
    </message>
</context>
<context>
    <name>WindowParts</name>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Delete %1 permanently?</source>
        <translation>حذف %1 نهائيًا؟</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>تعذّرت كتابة الملف: %1</translation>
    </message>
    <message>
        <source>The file could not be read: %1</source>
        <translation>تعذّرت قراءة الملف: %1</translation>
    </message>
</context>
<context>
    <name>qv::FolderPager</name>
    <message>
        <source>Select</source>
        <translation>تحديد</translation>
    </message>
    <message>
        <source>Select or deselect all messages</source>
        <translation>تحديد كل الرسائل أو إلغاء تحديدها</translation>
    </message>
    <message>
        <source>Mark as Unread</source>
        <translation>تعليم كغير مقروءة</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>استعادة</translation>
    </message>
    <message>
        <source>Newest First (Default Order)</source>
        <translation>الأحدث أولاً (الترتيب الافتراضي)</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>البحث</translation>
    </message>
    <message>
        <source>From</source>
        <translation>من</translation>
    </message>
    <message>
        <source>To</source>
        <translation>إلى</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>الموضوع</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>From / To</source>
        <translation>من / إلى</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>البريد الوارد</translation>
    </message>
    <message>
        <source>Drafts</source>
        <translation>المسودات</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>المرسل</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>البريد العشوائي</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>سلة المهملات</translation>
    </message>
    <message>
        <source>There are no emails in your %1 folder.</source>
        <translation>لا توجد رسائل في مجلد %1.</translation>
    </message>
</context>
<context>
    <name>qv::FolderTree</name>
    <message>
        <source>Folders</source>
        <translation>المجلدات</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>نتائج البحث</translation>
    </message>
    <message>
        <source>%1 - All Accounts</source>
        <translation>%1 - كل الحسابات</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>البريد الوارد</translation>
    </message>
    <message>
        <source>Drafts</source>
        <translation>المسودات</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>المرسل</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>البريد العشوائي</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>سلة المهملات</translation>
    </message>
</context>
<context>
    <name>qv::HtmlView</name>
    <message>
        <source>Mail cannot be shown here: the browser engine could not be loaded.</source>
        <translation>لا يمكن عرض البريد هنا: تعذّر تحميل محرك المتصفح.</translation>
    </message>
    <message>
        <source>Quorvane cannot show or edit mail: its browser engine could not be loaded (%1).</source>
        <translation>لا يستطيع Quorvane عرض البريد أو تحريره: تعذّر تحميل محرك المتصفح (%1).</translation>
    </message>
</context>
<context>
    <name>qv::ListCommands</name>
    <message numerus="yes">
        <source>the %n marked messages</source>
        <translation>
            <numerusform>الرسائل المحددة وعددها %n</numerusform>
            <numerusform>الرسالة المحددة</numerusform>
            <numerusform>الرسالتين المحددتين</numerusform>
            <numerusform>الرسائل الـ%n المحددة</numerusform>
            <numerusform>الرسائل الـ%n المحددة</numerusform>
            <numerusform>الرسائل الـ%n المحددة</numerusform>
        </translation>
    </message>
    <message>
        <source>this message</source>
        <translation>هذه الرسالة</translation>
    </message>
</context>
<context>
    <name>qv::MailExchangeWindow</name>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>Quorvane Emails File (*.eml)</source>
        <translation>ملف رسائل Quorvane (*.eml)</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>استيراد</translation>
    </message>
    <message>
        <source>Quorvane Emails File (*.eml);;All Files (*)</source>
        <translation>ملف رسائل Quorvane (*.eml);;كل الملفات (*)</translation>
    </message>
    <message>
        <source>Import Emails:</source>
        <translation>استيراد الرسائل:</translation>
    </message>
    <message>
        <source>Export Emails:</source>
        <translation>تصدير الرسائل:</translation>
    </message>
</context>
<context>
    <name>qv::PreviewPane</name>
    <message>
        <source>Subject</source>
        <translation>الموضوع</translation>
    </message>
    <message>
        <source>Sent:</source>
        <translation>تاريخ الإرسال:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>من:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>إلى:</translation>
    </message>
    <message>
        <source>Cc:</source>
        <translation>نسخة:</translation>
    </message>
    <message>
        <source>This message have a attachment.</source>
        <translation>تحتوي هذه الرسالة على مرفق.</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>المرفقات</translation>
    </message>
    <message>
        <source>Remote pictures were not loaded.</source>
        <translation>لم تُحمَّل الصور الخارجية.</translation>
    </message>
    <message>
        <source>Load for this message</source>
        <translation>تحميلها لهذه الرسالة</translation>
    </message>
    <message>
        <source>Always for this sender</source>
        <translation>دائمًا لهذا المرسِل</translation>
    </message>
    <message>
        <source>Stop for this sender</source>
        <translation>إيقافها لهذا المرسِل</translation>
    </message>
    <message>
        <source>Remote pictures are shown for this sender.</source>
        <translation>تُعرض الصور الخارجية لهذا المرسِل.</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>اختيار مجلد</translation>
    </message>
    <message>
        <source>The attachment &quot;%1&quot; could not be saved: %2.</source>
        <translation>تعذّر حفظ المرفق &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>Saved as &quot;%1&quot;; no program here opens this kind of file.</source>
        <translation>حُفظ باسم &quot;%1&quot;؛ لا يوجد هنا برنامج يفتح هذا النوع من الملفات.</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>فتح الرابط</translation>
    </message>
    <message>
        <source>This link shows &quot;%1&quot;, but it leads somewhere else:

%2

Open it?</source>
        <translation>يعرض هذا الرابط &quot;%1&quot;، لكنه يؤدي إلى مكان آخر:

%2

هل تريد فتحه؟</translation>
    </message>
    <message>
        <source>No program here opens web links: %1</source>
        <translation>لا يوجد هنا برنامج يفتح روابط الويب: %1</translation>
    </message>
</context>
<context>
    <name>qv::SearchBox</name>
    <message>
        <source>No results found.</source>
        <translation>لم يُعثر على نتائج.</translation>
    </message>
</context>
<context>
    <name>qv::TfrmComposMsg</name>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>إرسال</translation>
    </message>
    <message>
        <source>To...</source>
        <translation>إلى...</translation>
    </message>
    <message>
        <source>Cc...</source>
        <translation>نسخة...</translation>
    </message>
    <message>
        <source>Send via:</source>
        <translation>الإرسال عبر:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>الموضوع:</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>المرفقات</translation>
    </message>
    <message>
        <source>Attach File</source>
        <translation>إرفاق ملف</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>HTML source</source>
        <translation>مصدر HTML</translation>
    </message>
    <message>
        <source>Design</source>
        <translation>التصميم</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>الشيفرة</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>غامق</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>مائل</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>تسطير</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>لون الخط</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>تلقائي</translation>
    </message>
    <message>
        <source>More Colors...</source>
        <translation>ألوان أخرى...</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>محاذاة لليسار</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>توسيط</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>محاذاة لليمين</translation>
    </message>
    <message>
        <source>Bullets</source>
        <translation>تعداد نقطي</translation>
    </message>
    <message>
        <source>Numbering</source>
        <translation>ترقيم</translation>
    </message>
    <message>
        <source>Horizontal Line</source>
        <translation>خط أفقي</translation>
    </message>
    <message>
        <source>Remove Format</source>
        <translation>إزالة التنسيق</translation>
    </message>
    <message>
        <source>Insert Image</source>
        <translation>إدراج صورة</translation>
    </message>
    <message>
        <source>Image...</source>
        <translation>صورة...</translation>
    </message>
    <message>
        <source>Compose Message</source>
        <translation>كتابة رسالة</translation>
    </message>
    <message>
        <source>No longer attached (the file is gone): %1</source>
        <translation>لم يعد مرفقًا (الملف لم يعد موجودًا): %1</translation>
    </message>
    <message>
        <source>Not attached again (a hidden or another user&apos;s file; attach it yourself if you mean to): %1</source>
        <translation>لم يُرفق مجددًا (ملف مخفي أو يخص مستخدمًا آخر؛ أرفقه بنفسك إن أردت): %1</translation>
    </message>
    <message>
        <source>%1 - Message</source>
        <translation>%1 - رسالة</translation>
    </message>
    <message>
        <source>Pictures (%1);;All Files (*)</source>
        <translation>الصور (%1);;كل الملفات (*)</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>اختيار ملف</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>كل الملفات (*)</translation>
    </message>
    <message>
        <source>The editor did not give its text; the Code page is empty.</source>
        <translation>لم يُسلّم المحرر نصه؛ صفحة الشيفرة فارغة.</translation>
    </message>
    <message>
        <source>The editor did not give the message&apos;s text: nothing was sent or saved. Try again.</source>
        <translation>لم يُسلّم المحرر نص الرسالة: لم يُرسل أو يُحفظ شيء. حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Send Message</source>
        <translation>إرسال الرسالة</translation>
    </message>
    <message>
        <source>This message has no text. Send it anyway?</source>
        <translation>لا تحتوي هذه الرسالة على نص. هل تريد إرسالها على أي حال؟</translation>
    </message>
</context>
<context>
    <name>qv::TfrmMain</name>
    <message>
        <source>Search</source>
        <translation>البحث</translation>
    </message>
    <message>
        <source>Search %1</source>
        <translation>البحث في %1</translation>
    </message>
    <message>
        <source>1 Item</source>
        <translation>عنصر واحد</translation>
    </message>
    <message numerus="yes">
        <source>%n Items</source>
        <translation>
            <numerusform>%n عنصر</numerusform>
            <numerusform>عنصر واحد</numerusform>
            <numerusform>عنصران</numerusform>
            <numerusform>%n عناصر</numerusform>
            <numerusform>%n عنصرًا</numerusform>
            <numerusform>%n عنصر</numerusform>
        </translation>
    </message>
    <message>
        <source>Preparing to send/receive...</source>
        <translation>جارٍ التحضير للإرسال والتلقي...</translation>
    </message>
    <message>
        <source>Send/Receive...</source>
        <translation>إرسال/تلقي...</translation>
    </message>
    <message>
        <source>The link could not be read: it is not a mailto: link.</source>
        <translation>تعذّرت قراءة الرابط: إنه ليس رابط mailto:.</translation>
    </message>
</context>
<context>
    <name>qv::TfrmOptions</name>
    <message>
        <source>Options</source>
        <translation>الخيارات</translation>
    </message>
    <message>
        <source>Junk/Spam</source>
        <translation>البريد العشوائي</translation>
    </message>
    <message>
        <source>Change the appearance messages and the way they are handled.</source>
        <translation>غيّر طريقة عرض الرسائل وطريقة التعامل معها.</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>جديد...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>تحرير...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Safe Senders</source>
        <translation>المرسلون الآمنون</translation>
    </message>
    <message>
        <source>E-mail from addresses or domain names on your safe Senders List will never be treated as junk e-mail.</source>
        <translation>لن يُعامَل البريد الوارد من العناوين أو أسماء النطاقات المدرجة في قائمة المرسلين الآمنين كبريد عشوائي أبدًا.</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Blocked Senders</source>
        <translation>المرسلون المحظورون</translation>
    </message>
    <message>
        <source>E-mail from addresses or domain names on your Blocked Senders List will always be treated as junk e-mail.</source>
        <translation>سيُعامَل البريد الوارد من العناوين أو أسماء النطاقات المدرجة في قائمة المرسلين المحظورين كبريد عشوائي دائمًا.</translation>
    </message>
    <message>
        <source>Mail Setup</source>
        <translation>إعداد البريد</translation>
    </message>
    <message>
        <source>Accounts settings</source>
        <translation>إعدادات الحسابات</translation>
    </message>
    <message>
        <source>Email Settings</source>
        <translation>إعدادات البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Set up e-mail accounts.</source>
        <translation>إعداد حسابات البريد الإلكتروني.</translation>
    </message>
    <message>
        <source>E-mail Accounts</source>
        <translation>حسابات البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>التوقيع</translation>
    </message>
    <message>
        <source>Enable Add Signature under messages (HTML)</source>
        <translation>إضافة التوقيع أسفل الرسائل (HTML)</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>متقدم</translation>
    </message>
    <message>
        <source>Advanced settings</source>
        <translation>إعدادات متقدمة</translation>
    </message>
    <message>
        <source>Data Files</source>
        <translation>ملفات البيانات</translation>
    </message>
    <message>
        <source>Email data storage location.</source>
        <translation>موقع تخزين بيانات البريد الإلكتروني.</translation>
    </message>
    <message>
        <source>Current Path:</source>
        <translation>المسار الحالي:</translation>
    </message>
    <message>
        <source>Change Path</source>
        <translation>تغيير المسار</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>لغة النظام</translation>
    </message>
    <message>
        <source>The language changes the next time Quorvane starts.</source>
        <translation>تتغير اللغة عند تشغيل Quorvane في المرة القادمة.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>اختيار مجلد</translation>
    </message>
</context>
<context>
    <name>qv::TfrmSendPrgs</name>
    <message>
        <source>There appears to be a problem sending message.</source>
        <translation>يبدو أن هناك مشكلة في إرسال الرسالة.</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>خطأ:</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Back to Email</source>
        <translation>العودة إلى الرسالة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Error: %1
The message is kept in Drafts.</source>
        <translation>خطأ: %1
الرسالة محفوظة في المسودات.</translation>
    </message>
</context>
<context>
    <name>qv::TfrmShwEml</name>
    <message>
        <source>Quorvane - %1</source>
        <translation>Quorvane - %1</translation>
    </message>
</context>
<context>
    <name>qv::TfrmSndRecv</name>
    <message>
        <source>Send/Receive</source>
        <translation>إرسال/تلقي</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>المهام</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Cancel All</source>
        <translation>إلغاء الكل</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>%1 - Receiving</source>
        <translation>%1 - التلقي</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>قيد التنفيذ</translation>
    </message>
    <message>
        <source>%1 - Sending</source>
        <translation>%1 - الإرسال</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>قيد الانتظار</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>اكتمل</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>فشل: %1</translation>
    </message>
</context>
<context>
    <name>qv::TmsgSveDrafts</name>
    <message>
        <source>Your message has not been sent. Do you want to save it in your Drafts folder?</source>
        <translation>لم تُرسَل رسالتك. هل تريد حفظها في مجلد المسودات؟</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>عدم الحفظ</translation>
    </message>
    <message>
        <source>Save Draft</source>
        <translation>حفظ المسودة</translation>
    </message>
    <message>
        <source>Keep Writing</source>
        <translation>متابعة الكتابة</translation>
    </message>
</context>
<context>
    <name>qv::TrayIcon</name>
    <message>
        <source>Compose</source>
        <translation>كتابة رسالة</translation>
    </message>
    <message>
        <source>Send/Receive</source>
        <translation>إرسال/تلقي</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
</context>
<context>
    <name>qv::UnreadCount</name>
    <message numerus="yes">
        <source>Inbox (%n unread) – Quorvane</source>
        <translation>
            <numerusform>البريد الوارد (لا رسائل غير مقروءة) – Quorvane</numerusform>
            <numerusform>البريد الوارد (رسالة واحدة غير مقروءة) – Quorvane</numerusform>
            <numerusform>البريد الوارد (رسالتان غير مقروءتين) – Quorvane</numerusform>
            <numerusform>البريد الوارد (%n رسائل غير مقروءة) – Quorvane</numerusform>
            <numerusform>البريد الوارد (%n رسالة غير مقروءة) – Quorvane</numerusform>
            <numerusform>البريد الوارد (%n رسالة غير مقروءة) – Quorvane</numerusform>
        </translation>
    </message>
</context>
</TS>
