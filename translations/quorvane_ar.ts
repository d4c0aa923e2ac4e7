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
</TS>
