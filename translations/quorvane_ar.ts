<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>AccountFile</name>
    <message>
        <source>Nothing was imported: %1.</source>
        <translation>لم يُستورد شيء: %1.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file holds no [Acc] section.</source>
        <translation>لم يُستورد شيء: لا يحتوي الملف على قسم [Acc].</translation>
    </message>
    <message>
        <source>This account is already in the list (%1); nothing was imported. Use Change... to edit its settings.</source>
        <translation>هذا الحساب موجود في القائمة بالفعل (%1)؛ لم يُستورد شيء. استخدم «تغيير...» لتعديل إعداداته.</translation>
    </message>
    <message>
        <source>The file&apos;s SSLMode &quot;%1&quot; is not 0, 1 or 2; the account has no security setting.</source>
        <translation>قيمة SSLMode في الملف «%1» ليست 0 أو 1 أو 2؛ ليس للحساب إعداد أمان.</translation>
    </message>
    <message>
        <source>The file&apos;s %1 &quot;%2&quot; is not a port number (1 to 65535); correct it under Change...</source>
        <translation>قيمة %1 في الملف «%2» ليست رقم منفذ (من 1 إلى 65535)؛ صحّحها من «تغيير...»</translation>
    </message>
</context>
<context>
    <name>AccountTest</name>
    <message>
        <source>the server does not speak IMAP4rev1 (it announced: %1)</source>
        <translation>الخادم لا يدعم IMAP4rev1 (أعلن: %1)</translation>
    </message>
    <message>
        <source>the port &quot;%1&quot; is not a port number</source>
        <translation>المنفذ «%1» ليس رقم منفذ</translation>
    </message>
    <message>
        <source>- Error for %1 Server: %2</source>
        <translation>- خطأ في خادم %1: %2</translation>
    </message>
    <message>
        <source>- Error for SMTP Server: %1</source>
        <translation>- خطأ في خادم SMTP: %1</translation>
    </message>
    <message>
        <source>the account has no e-mail address to send the test message to</source>
        <translation>ليس للحساب عنوان بريد إلكتروني تُرسل إليه الرسالة التجريبية</translation>
    </message>
    <message>
        <source>The test was stopped.</source>
        <translation>أُوقف الاختبار.</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>قيد التنفيذ</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>قيد الانتظار</translation>
    </message>
    <message>
        <source>Sucsess</source>
        <translation>نجح</translation>
    </message>
    <message>
        <source>Faild</source>
        <translation>فشل</translation>
    </message>
    <message>
        <source>Send test e-mail message</source>
        <translation>إرسال رسالة بريد إلكتروني تجريبية</translation>
    </message>
    <message>
        <source>Log onto incoming mail server (%1)</source>
        <translation>تسجيل الدخول إلى خادم البريد الوارد (%1)</translation>
    </message>
</context>
<context>
    <name>AutoConfigDocument</name>
    <message>
        <source>not a clientConfig document</source>
        <translation>ليس مستند clientConfig</translation>
    </message>
</context>
<context>
    <name>Autocrypt</name>
    <message>
        <source>it is not one key of %1 alone</source>
        <translation>ليس مفتاحًا واحدًا يخص %1 وحده</translation>
    </message>
</context>
<context>
    <name>CarriedFiles</name>
    <message>
        <source>a file of a message could not be written: %1</source>
        <translation>تعذّرت كتابة ملف من ملفات رسالة: %1</translation>
    </message>
</context>
<context>
    <name>ComposeRules</name>
    <message>
        <source>&lt;1 inline attachment&gt;</source>
        <translation>&lt;مرفق مضمّن واحد&gt;</translation>
    </message>
    <message numerus="yes">
        <source>&lt;%n inline attachments&gt;</source>
        <translation>
            <numerusform>&lt;لا مرفقات مضمّنة&gt;</numerusform>
            <numerusform>&lt;مرفق مضمّن واحد&gt;</numerusform>
            <numerusform>&lt;مرفقان مضمّنان&gt;</numerusform>
            <numerusform>&lt;%Ln مرفقات مضمّنة&gt;</numerusform>
            <numerusform>&lt;%Ln مرفقًا مضمّنًا&gt;</numerusform>
            <numerusform>&lt;%Ln مرفق مضمّن&gt;</numerusform>
        </translation>
    </message>
    <message>
        <source>Small</source>
        <translation>صغير</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسط</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>كبير</translation>
    </message>
    <message>
        <source>X-Large</source>
        <translation>كبير جدًا</translation>
    </message>
</context>
<context>
    <name>ComposeStart</name>
    <message>
        <source>The link also named Bcc recipients; they were left out (this window has no Bcc field).</source>
        <translation>ذكر الرابط أيضًا مستلمين في Bcc؛ تُركوا (لا يحتوي هذا النافذة على حقل Bcc).</translation>
    </message>
</context>
<context>
    <name>ContactFile</name>
    <message>
        <source>Nothing was imported: %1.</source>
        <translation>لم يُستورد شيء: %1.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file&apos;s RecCount is not a number.</source>
        <translation>لم يُستورد شيء: قيمة RecCount في الملف ليست رقمًا.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file is larger than %1 MB, the most one import reads. Split it into smaller files.</source>
        <translation>لم يُستورد شيء: الملف أكبر من %1 ميغابايت، وهو أقصى ما يقرؤه استيراد واحد. قسّمه إلى ملفات أصغر.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file is not an address list.</source>
        <translation>لم يُستورد شيء: الملف ليس قائمة عناوين.</translation>
    </message>
    <message>
        <source>The import stopped after %1 contacts: %2.</source>
        <translation>توقف الاستيراد بعد %1 جهة اتصال: %2.</translation>
    </message>
</context>
<context>
    <name>CurlImapLink</name>
    <message>
        <source>The connection to the server was lost</source>
        <translation>انقطع الاتصال بالخادم</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>أغلق الخادم الاتصال</translation>
    </message>
    <message>
        <source>The connection to the server was lost (%1)</source>
        <translation>انقطع الاتصال بالخادم (%1)</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>لم يُجب الخادم في الوقت المحدد</translation>
    </message>
    <message>
        <source>The server did not take what was sent in time</source>
        <translation>لم يستلم الخادم ما أُرسل في الوقت المحدد</translation>
    </message>
</context>
<context>
    <name>CurlSupport</name>
    <message>
        <source>The connection to the server was lost</source>
        <translation>انقطع الاتصال بالخادم</translation>
    </message>
</context>
<context>
    <name>DataFolder</name>
    <message>
        <source>The folder &quot;%1&quot; could not be created</source>
        <translation>تعذّر إنشاء المجلد «%1»</translation>
    </message>
</context>
<context>
    <name>DataFolderLock</name>
    <message>
        <source>The data folder &quot;%1&quot; cannot be used: %2.</source>
        <translation>لا يمكن استخدام مجلد البيانات «%1»: %2.</translation>
    </message>
    <message>
        <source>The data folder &quot;%1&quot; cannot be locked: %2.</source>
        <translation>لا يمكن قفل مجلد البيانات «%1»: %2.</translation>
    </message>
    <message>
        <source>The data folder &quot;%1&quot; cannot be locked.</source>
        <translation>لا يمكن قفل مجلد البيانات «%1».</translation>
    </message>
</context>
<context>
    <name>DataFolderMove</name>
    <message>
        <source>The data files are in that folder already; nothing was moved.</source>
        <translation>ملفات البيانات موجودة في ذلك المجلد بالفعل؛ لم يُنقل شيء.</translation>
    </message>
    <message>
        <source>The data files were not moved (%1); they stay in %2.</source>
        <translation>لم تُنقل ملفات البيانات (%1)؛ تبقى في %2.</translation>
    </message>
    <message>
        <source>The data files were moved to %1.</source>
        <translation>نُقلت ملفات البيانات إلى %1.</translation>
    </message>
</context>
<context>
    <name>DefaultAccount</name>
    <message>
        <source>%1 (Send from this account by default)</source>
        <translation>%1 (الإرسال من هذا الحساب افتراضيًا)</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>All Accounts</source>
        <translation>كل الحسابات</translation>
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
    <name>FoundSettings</name>
    <message>
        <source>unencrypted</source>
        <translation>غير مشفّر</translation>
    </message>
</context>
<context>
    <name>ImapFetchBody</name>
    <message>
        <source>This message is in no mail folder.</source>
        <translation>هذه الرسالة ليست في أي مجلد بريد.</translation>
    </message>
    <message>
        <source>The lock file of the data folder was removed and another Quorvane now uses the folder.</source>
        <translation>أُزيل ملف القفل الخاص بمجلد البيانات، ويستخدم برنامج Quorvane آخر المجلد الآن.</translation>
    </message>
    <message>
        <source>The incoming server port &quot;%1&quot; of the account is not a port number.</source>
        <translation>منفذ خادم البريد الوارد «%1» للحساب ليس رقم منفذ.</translation>
    </message>
    <message>
        <source>The message is no longer on the server; it goes at the next synchronization.</source>
        <translation>الرسالة لم تعد على الخادم؛ ستُزال عند المزامنة التالية.</translation>
    </message>
</context>
<context>
    <name>ImapReplay</name>
    <message>
        <source>this program does not know the command &quot;%1&quot;</source>
        <translation>لا يعرف هذا البرنامج الأمر «%1»</translation>
    </message>
    <message>
        <source>the folder %1 was rebuilt on the server (its UIDVALIDITY changed)</source>
        <translation>أُعيد بناء المجلد %1 على الخادم (تغيّرت قيمة UIDVALIDITY)</translation>
    </message>
    <message>
        <source>the message is no longer in %1 on the server</source>
        <translation>لم تعد الرسالة في %1 على الخادم</translation>
    </message>
    <message>
        <source>the server has no folder to move it to</source>
        <translation>ليس على الخادم مجلد تُنقل إليه</translation>
    </message>
    <message>
        <source>the server has no folder to keep it in</source>
        <translation>ليس على الخادم مجلد تُحفظ فيه</translation>
    </message>
    <message>
        <source>the message is no longer here</source>
        <translation>لم تعد الرسالة موجودة هنا</translation>
    </message>
    <message>
        <source>Marking a message read</source>
        <translation>تعليم رسالة كمقروءة</translation>
    </message>
    <message>
        <source>Marking a message unread</source>
        <translation>تعليم رسالة كغير مقروءة</translation>
    </message>
    <message>
        <source>Moving a message from %1 to %2</source>
        <translation>نقل رسالة من %1 إلى %2</translation>
    </message>
    <message>
        <source>Deleting a message from %1</source>
        <translation>حذف رسالة من %1</translation>
    </message>
    <message>
        <source>Keeping a message in %1</source>
        <translation>حفظ رسالة في %1</translation>
    </message>
    <message>
        <source>%1 was given up: %2.</source>
        <translation>تم التخلي عن %1: %2.</translation>
    </message>
</context>
<context>
    <name>ImapSync</name>
    <message>
        <source>The folder &quot;%1&quot; could not be synchronized (the server said: %2).</source>
        <translation>تعذّرت مزامنة المجلد «%1» (قال الخادم: %2).</translation>
    </message>
    <message>
        <source>The lock file of the data folder was removed and another Quorvane now uses the folder; mail was not received. Close this window.</source>
        <translation>أُزيل ملف القفل الخاص بمجلد البيانات، ويستخدم برنامج Quorvane آخر المجلد الآن؛ لم يُستلم البريد. أغلق هذه النافذة.</translation>
    </message>
    <message>
        <source>The incoming server port &quot;%1&quot; of the account is not a port number; mail was not received.</source>
        <translation>منفذ خادم البريد الوارد «%1» للحساب ليس رقم منفذ؛ لم يُستلم البريد.</translation>
    </message>
    <message>
        <source>The disk holding the data folder is full; the rest of the mail stays on the server for the next run</source>
        <translation>القرص الذي يحوي مجلد البيانات ممتلئ؛ يبقى باقي البريد على الخادم للتشغيل التالي</translation>
    </message>
</context>
<context>
    <name>InboxNotice</name>
    <message>
        <source>Quorvane: %1 unread in the Inbox</source>
        <translation>Quorvane: ‏%1 غير مقروءة في البريد الوارد</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>the file is larger than such a file can be</source>
        <translation>الملف أكبر مما يمكن أن يكون عليه ملف من هذا النوع</translation>
    </message>
    <message>
        <source>the file is not a text file</source>
        <translation>الملف ليس ملفًا نصيًا</translation>
    </message>
</context>
<context>
    <name>InlineImages</name>
    <message>
        <source>The picture &quot;%1&quot; cannot be read.</source>
        <translation>لا يمكن قراءة الصورة «%1».</translation>
    </message>
</context>
<context>
    <name>LogOn</name>
    <message>
        <source>The server did not accept the sign-in for %1 (%2). The provider did not say which account signed in, so it may have been another account. Sign in again with the account of %1: Accounts..., Change..., &quot;Sign in&quot;.</source>
        <translation>لم يقبل الخادم تسجيل الدخول لـ %1 (%2). لم يذكر المزوّد أي حساب سجّل الدخول، فربما كان حسابًا آخر. سجّل الدخول مجددًا بحساب %1: الحسابات...، تغيير...، «تسجيل الدخول».</translation>
    </message>
</context>
<context>
    <name>MailExchange</name>
    <message>
        <source>The mail was not exported: %1.</source>
        <translation>لم يُصدَّر البريد: %1.</translation>
    </message>
    <message>
        <source>The data file is damaged: %1 messages were exported to &quot;%2&quot;; %3 could not be read and are not in it.</source>
        <translation>ملف البيانات تالف: صُدِّرت %1 رسالة إلى «%2»؛ وتعذّرت قراءة %3 فليست فيه.</translation>
    </message>
    <message>
        <source>The mail was not exported: &quot;%1&quot; is a data file Quorvane uses; choose another name.</source>
        <translation>لم يُصدَّر البريد: «%1» ملف بيانات يستخدمه Quorvane؛ اختر اسمًا آخر.</translation>
    </message>
    <message>
        <source>The mail was not exported: &quot;%1&quot; lies in %2; choose another folder.</source>
        <translation>لم يُصدَّر البريد: «%1» موجود في %2؛ اختر مجلدًا آخر.</translation>
    </message>
    <message>
        <source>Nothing was imported: %1.</source>
        <translation>لم يُستورد شيء: %1.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file is not a Quorvane mail file.</source>
        <translation>لم يُستورد شيء: الملف ليس ملف بريد من Quorvane.</translation>
    </message>
    <message>
        <source>Nothing was imported: &quot;%1&quot; is a data file Quorvane uses.</source>
        <translation>لم يُستورد شيء: «%1» ملف بيانات يستخدمه Quorvane.</translation>
    </message>
    <message>
        <source>the file is not a Quorvane mail file (its %1 has no %2)</source>
        <translation>الملف ليس ملف بريد من Quorvane (الجدول %1 فيه لا يحتوي على %2)</translation>
    </message>
    <message>
        <source>the file is not a Quorvane mail file (its %1 is not a table)</source>
        <translation>الملف ليس ملف بريد من Quorvane (‏%1 فيه ليس جدولًا)</translation>
    </message>
    <message>
        <source>the folder where Quorvane keeps received attachments</source>
        <translation>المجلد الذي يحفظ فيه Quorvane المرفقات المستلمة</translation>
    </message>
    <message>
        <source>the file is not a Quorvane mail file</source>
        <translation>الملف ليس ملف بريد من Quorvane</translation>
    </message>
    <message>
        <source>%1; %2 messages imported before stay</source>
        <translation>%1؛ تبقى الرسائل المستوردة قبل ذلك وعددها %2</translation>
    </message>
    <message>
        <source>1 message imported, %1 already present</source>
        <translation>استُوردت رسالة واحدة، و%1 موجودة بالفعل</translation>
    </message>
    <message numerus="yes">
        <source>%n messages imported, %1 already present</source>
        <translation>
            <numerusform>لم تُستورد أي رسالة، و%1 موجودة بالفعل</numerusform>
            <numerusform>استُوردت رسالة واحدة، و%1 موجودة بالفعل</numerusform>
            <numerusform>استُوردت رسالتان، و%1 موجودة بالفعل</numerusform>
            <numerusform>استُوردت %Ln رسائل، و%1 موجودة بالفعل</numerusform>
            <numerusform>استُوردت %Ln رسالة، و%1 موجودة بالفعل</numerusform>
            <numerusform>استُوردت %Ln رسالة، و%1 موجودة بالفعل</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MailView</name>
    <message>
        <source>Mail could not be received: %1</source>
        <translation>تعذّر استلام البريد: %1</translation>
    </message>
    <message>
        <source>The message was sent, but it could not be filed in Sent: %1</source>
        <translation>أُرسلت الرسالة، لكن تعذّر حفظها في المرسل: %1</translation>
    </message>
    <message>
        <source>The message was not sent.</source>
        <translation>لم تُرسل الرسالة.</translation>
    </message>
</context>
<context>
    <name>Mailto</name>
    <message>
        <source>New mail from %1</source>
        <translation>بريد جديد من %1</translation>
    </message>
    <message>
        <source>an unknown sender</source>
        <translation>مرسِل غير معروف</translation>
    </message>
    <message numerus="yes">
        <source>%n new messages</source>
        <translation>
            <numerusform>لا رسائل جديدة</numerusform>
            <numerusform>رسالة جديدة واحدة</numerusform>
            <numerusform>رسالتان جديدتان</numerusform>
            <numerusform>%Ln رسائل جديدة</numerusform>
            <numerusform>%Ln رسالة جديدة</numerusform>
            <numerusform>%Ln رسالة جديدة</numerusform>
        </translation>
    </message>
    <message>
        <source>in your Inbox</source>
        <translation>في البريد الوارد</translation>
    </message>
</context>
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
    <name>MessageRows</name>
    <message>
        <source>The message is no longer in %1.</source>
        <translation>لم تعد الرسالة في %1.</translation>
    </message>
    <message>
        <source>The folder %1 is no longer on the server: the message went back to the Inbox.</source>
        <translation>لم يعد المجلد %1 موجودًا على الخادم: أُعيدت الرسالة إلى البريد الوارد.</translation>
    </message>
    <message>
        <source>The folder&apos;s message numbers are used up: new messages cannot be numbered above the highest one.</source>
        <translation>نفدت أرقام الرسائل في المجلد: لا يمكن ترقيم الرسائل الجديدة بعد أعلى رقم.</translation>
    </message>
</context>
<context>
    <name>MimeSupport</name>
    <message>
        <source>too many files with this name</source>
        <translation>ملفات كثيرة جدًا بهذا الاسم</translation>
    </message>
</context>
<context>
    <name>OAuthProvider</name>
    <message>
        <source>Custom</source>
        <translation>مخصّص</translation>
    </message>
</context>
<context>
    <name>OAuthSignIn</name>
    <message>
        <source>No answer came from the browser; the sign-in was given up.</source>
        <translation>لم يصل رد من المتصفح؛ أُلغي تسجيل الدخول.</translation>
    </message>
    <message>
        <source>No client id is set for %1: register Quorvane with the provider and enter the client id it gives.</source>
        <translation>لم يُضبط معرّف عميل لـ %1: سجّل Quorvane لدى المزوّد وأدخل معرّف العميل الذي يمنحه.</translation>
    </message>
    <message>
        <source>The system gave no random numbers.</source>
        <translation>لم يوفّر النظام أرقامًا عشوائية.</translation>
    </message>
    <message>
        <source>No port for the browser&apos;s answer could be opened: %1</source>
        <translation>تعذّر فتح منفذ لرد المتصفح: %1</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>أُلغي تسجيل الدخول.</translation>
    </message>
    <message>
        <source>Request too long.</source>
        <translation>الطلب طويل جدًا.</translation>
    </message>
    <message>
        <source>This address only takes the sign-in&apos;s answer.</source>
        <translation>هذا العنوان لا يستقبل سوى رد تسجيل الدخول.</translation>
    </message>
    <message>
        <source>Nothing here.</source>
        <translation>لا يوجد شيء هنا.</translation>
    </message>
    <message>
        <source>This is not the answer to the sign-in Quorvane started. You can close this window.</source>
        <translation>هذا ليس الرد على تسجيل الدخول الذي بدأه Quorvane. يمكنك إغلاق هذه النافذة.</translation>
    </message>
    <message>
        <source>The sign-in was not completed (%1). You can close this window.</source>
        <translation>لم يكتمل تسجيل الدخول (%1). يمكنك إغلاق هذه النافذة.</translation>
    </message>
    <message>
        <source>The provider did not sign you in: %1</source>
        <translation>لم يسجّل المزوّد دخولك: %1</translation>
    </message>
    <message>
        <source>Quorvane received your sign-in. You can close this window and return to Quorvane.</source>
        <translation>استلم Quorvane تسجيل دخولك. يمكنك إغلاق هذه النافذة والعودة إلى Quorvane.</translation>
    </message>
    <message>
        <source>The sign-in could not be completed: %1</source>
        <translation>تعذّر إكمال تسجيل الدخول: %1</translation>
    </message>
    <message>
        <source>The provider signed you in but gave no refresh token, so mail could be fetched only for the next hour. Check the scopes (offline access).</source>
        <translation>سجّل المزوّد دخولك لكنه لم يمنح رمز تحديث، فلا يمكن جلب البريد إلا خلال الساعة القادمة. تحقّق من النطاقات (الوصول دون اتصال).</translation>
    </message>
    <message>
        <source>The authorization and token endpoints must both be https:// addresses.</source>
        <translation>يجب أن تكون نقطتا نهاية التفويض والرمز المميز كلتاهما عنوانَي https://‎.</translation>
    </message>
    <message>
        <source>no code came</source>
        <translation>لم يصل أي رمز</translation>
    </message>
</context>
<context>
    <name>OAuthTokens</name>
    <message>
        <source>The sign-in of %1 is no longer accepted (%2). Sign in again: Accounts..., Change..., &quot;Sign in&quot;.</source>
        <translation>لم يعد تسجيل دخول %1 مقبولًا (%2). سجّل الدخول مجددًا: الحسابات...، تغيير...، «تسجيل الدخول».</translation>
    </message>
</context>
<context>
    <name>OutgoingMessage</name>
    <message>
        <source>The message could not be built.</source>
        <translation>تعذّر إنشاء الرسالة.</translation>
    </message>
</context>
<context>
    <name>PeerCertificate</name>
    <message>
        <source>the server&apos;s certificate could not be read</source>
        <translation>تعذّرت قراءة شهادة الخادم</translation>
    </message>
    <message>
        <source>the connection is not encrypted</source>
        <translation>الاتصال غير مشفّر</translation>
    </message>
    <message>
        <source>the server sent no certificate</source>
        <translation>لم يرسل الخادم أي شهادة</translation>
    </message>
</context>
<context>
    <name>PgpChoices</name>
    <message>
        <source>%1 %2 (made %3)</source>
        <translation>%1 %2 (أُنشئ في %3)</translation>
    </message>
    <message>
        <source>Key found through Autocrypt, not in your keyring: %1</source>
        <translation>مفتاح عُثر عليه عبر Autocrypt، وليس في حلقة مفاتيحك: %1</translation>
    </message>
</context>
<context>
    <name>PgpKeys</name>
    <message>
        <source>GnuPG cannot be used: %1</source>
        <translation>لا يمكن استخدام GnuPG:‏ %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not one plain e-mail address.</source>
        <translation>«%1» ليس عنوان بريد إلكتروني واحدًا بسيطًا.</translation>
    </message>
    <message>
        <source>The key could not be made: %1</source>
        <translation>تعذّر إنشاء المفتاح: %1</translation>
    </message>
    <message>
        <source>The key&apos;s encryption part could not be made: %1</source>
        <translation>تعذّر إنشاء جزء التشفير من المفتاح: %1</translation>
    </message>
    <message>
        <source>The new key was made but cannot sign for %1.</source>
        <translation>أُنشئ المفتاح الجديد لكنه لا يستطيع التوقيع لـ %1.</translation>
    </message>
</context>
<context>
    <name>PgpRead</name>
    <message>
        <source>Encrypted messages are not searched: their text is kept only encrypted.</source>
        <translation>لا يُبحث في الرسائل المشفرة: يُحفظ نصها مشفرًا فقط.</translation>
    </message>
    <message>
        <source>its signature part is no OpenPGP signature</source>
        <translation>جزء التوقيع فيها ليس توقيع OpenPGP</translation>
    </message>
    <message>
        <source>it is larger than %1 MB decrypted</source>
        <translation>حجمها بعد فك التشفير أكبر من %1 ميغابايت</translation>
    </message>
</context>
<context>
    <name>PgpSend</name>
    <message>
        <source>The account&apos;s OpenPGP key %1 is not usable for %2 any more, so the message was not sent.</source>
        <translation>لم يعد مفتاح OpenPGP ‏%1 الخاص بالحساب صالحًا لـ %2، لذا لم تُرسل الرسالة.</translation>
    </message>
    <message>
        <source>There is no usable OpenPGP secret key for %1, so the message was not sent.</source>
        <translation>لا يوجد مفتاح OpenPGP سري صالح لـ %1، لذا لم تُرسل الرسالة.</translation>
    </message>
    <message>
        <source>There is no usable OpenPGP key for %1, so the message was not sent.</source>
        <translation>لا يوجد مفتاح OpenPGP صالح لـ %1، لذا لم تُرسل الرسالة.</translation>
    </message>
    <message>
        <source>GnuPG cannot be used, so the message was not sent.</source>
        <translation>لا يمكن استخدام GnuPG، لذا لم تُرسل الرسالة.</translation>
    </message>
    <message>
        <source>The message could not be signed (%1), so it was not sent.</source>
        <translation>تعذّر توقيع الرسالة (%1)، لذا لم تُرسل.</translation>
    </message>
    <message>
        <source>The message could not be encrypted (%1), so it was not sent.</source>
        <translation>تعذّر تشفير الرسالة (%1)، لذا لم تُرسل.</translation>
    </message>
</context>
<context>
    <name>PreviewRules</name>
    <message>
        <source>the received file is no longer in the downloads folder</source>
        <translation>لم يعد الملف المستلم في مجلد التنزيلات</translation>
    </message>
    <message>
        <source>the attached file is no longer there</source>
        <translation>لم يعد الملف المرفق موجودًا</translation>
    </message>
</context>
<context>
    <name>PrintHeader</name>
    <message>
        <source>From:</source>
        <translation>من:</translation>
    </message>
    <message>
        <source>Sent:</source>
        <translation>أُرسلت:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>إلى:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>الموضوع:</translation>
    </message>
    <message>
        <source>Cc:</source>
        <translation>نسخة:</translation>
    </message>
</context>
<context>
    <name>ReceiveJob</name>
    <message>
        <source>The disk holding the data folder is full; 1 message stays on the server</source>
        <translation>القرص الذي يحوي مجلد البيانات ممتلئ؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message numerus="yes">
        <source>The disk holding the data folder is full; %n messages stay on the server</source>
        <translation>
            <numerusform>القرص الذي يحوي مجلد البيانات ممتلئ؛ لا تبقى أي رسالة على الخادم</numerusform>
            <numerusform>القرص الذي يحوي مجلد البيانات ممتلئ؛ تبقى رسالة واحدة على الخادم</numerusform>
            <numerusform>القرص الذي يحوي مجلد البيانات ممتلئ؛ تبقى رسالتان على الخادم</numerusform>
            <numerusform>القرص الذي يحوي مجلد البيانات ممتلئ؛ تبقى %Ln رسائل على الخادم</numerusform>
            <numerusform>القرص الذي يحوي مجلد البيانات ممتلئ؛ تبقى %Ln رسالة على الخادم</numerusform>
            <numerusform>القرص الذي يحوي مجلد البيانات ممتلئ؛ تبقى %Ln رسالة على الخادم</numerusform>
        </translation>
    </message>
    <message>
        <source>The data folder is on a read-only disk; 1 message stays on the server</source>
        <translation>مجلد البيانات على قرص للقراءة فقط؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message numerus="yes">
        <source>The data folder is on a read-only disk; %n messages stay on the server</source>
        <translation>
            <numerusform>مجلد البيانات على قرص للقراءة فقط؛ لا تبقى أي رسالة على الخادم</numerusform>
            <numerusform>مجلد البيانات على قرص للقراءة فقط؛ تبقى رسالة واحدة على الخادم</numerusform>
            <numerusform>مجلد البيانات على قرص للقراءة فقط؛ تبقى رسالتان على الخادم</numerusform>
            <numerusform>مجلد البيانات على قرص للقراءة فقط؛ تبقى %Ln رسائل على الخادم</numerusform>
            <numerusform>مجلد البيانات على قرص للقراءة فقط؛ تبقى %Ln رسالة على الخادم</numerusform>
            <numerusform>مجلد البيانات على قرص للقراءة فقط؛ تبقى %Ln رسالة على الخادم</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no permission to write into the data folder; 1 message stays on the server</source>
        <translation>لا يوجد إذن بالكتابة في مجلد البيانات؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message numerus="yes">
        <source>There is no permission to write into the data folder; %n messages stay on the server</source>
        <translation>
            <numerusform>لا يوجد إذن بالكتابة في مجلد البيانات؛ لا تبقى أي رسالة على الخادم</numerusform>
            <numerusform>لا يوجد إذن بالكتابة في مجلد البيانات؛ تبقى رسالة واحدة على الخادم</numerusform>
            <numerusform>لا يوجد إذن بالكتابة في مجلد البيانات؛ تبقى رسالتان على الخادم</numerusform>
            <numerusform>لا يوجد إذن بالكتابة في مجلد البيانات؛ تبقى %Ln رسائل على الخادم</numerusform>
            <numerusform>لا يوجد إذن بالكتابة في مجلد البيانات؛ تبقى %Ln رسالة على الخادم</numerusform>
            <numerusform>لا يوجد إذن بالكتابة في مجلد البيانات؛ تبقى %Ln رسالة على الخادم</numerusform>
        </translation>
    </message>
    <message>
        <source>The mail was stored but could not be made safe on disk (%1); 1 message stays on the server</source>
        <translation>خُزّن البريد لكن تعذّر تثبيته على القرص بأمان (%1)؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message numerus="yes">
        <source>The mail was stored but could not be made safe on disk (%1); %n messages stay on the server</source>
        <translation>
            <numerusform>خُزّن البريد لكن تعذّر تثبيته على القرص بأمان (%1)؛ لا تبقى أي رسالة على الخادم</numerusform>
            <numerusform>خُزّن البريد لكن تعذّر تثبيته على القرص بأمان (%1)؛ تبقى رسالة واحدة على الخادم</numerusform>
            <numerusform>خُزّن البريد لكن تعذّر تثبيته على القرص بأمان (%1)؛ تبقى رسالتان على الخادم</numerusform>
            <numerusform>خُزّن البريد لكن تعذّر تثبيته على القرص بأمان (%1)؛ تبقى %Ln رسائل على الخادم</numerusform>
            <numerusform>خُزّن البريد لكن تعذّر تثبيته على القرص بأمان (%1)؛ تبقى %Ln رسالة على الخادم</numerusform>
            <numerusform>خُزّن البريد لكن تعذّر تثبيته على القرص بأمان (%1)؛ تبقى %Ln رسالة على الخادم</numerusform>
        </translation>
    </message>
    <message>
        <source>Mail could not be stored (%1); 1 message stays on the server</source>
        <translation>تعذّر تخزين البريد (%1)؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message numerus="yes">
        <source>Mail could not be stored (%1); %n messages stay on the server</source>
        <translation>
            <numerusform>تعذّر تخزين البريد (%1)؛ لا تبقى أي رسالة على الخادم</numerusform>
            <numerusform>تعذّر تخزين البريد (%1)؛ تبقى رسالة واحدة على الخادم</numerusform>
            <numerusform>تعذّر تخزين البريد (%1)؛ تبقى رسالتان على الخادم</numerusform>
            <numerusform>تعذّر تخزين البريد (%1)؛ تبقى %Ln رسائل على الخادم</numerusform>
            <numerusform>تعذّر تخزين البريد (%1)؛ تبقى %Ln رسالة على الخادم</numerusform>
            <numerusform>تعذّر تخزين البريد (%1)؛ تبقى %Ln رسالة على الخادم</numerusform>
        </translation>
    </message>
    <message>
        <source>The lock file of the data folder was removed and another Quorvane now uses the folder; mail was not received. Close this window.</source>
        <translation>أُزيل ملف القفل الخاص بمجلد البيانات، ويستخدم برنامج Quorvane آخر المجلد الآن؛ لم يُستلم البريد. أغلق هذه النافذة.</translation>
    </message>
    <message>
        <source>The incoming server port &quot;%1&quot; of the account is not a port number; mail was not received.</source>
        <translation>منفذ خادم البريد الوارد «%1» للحساب ليس رقم منفذ؛ لم يُستلم البريد.</translation>
    </message>
    <message>
        <source>The server gives no message ids: the messages stay on the server as asked, and each run downloads them again to tell them from new mail.</source>
        <translation>لا يقدّم الخادم معرّفات للرسائل: تبقى الرسائل على الخادم كما طُلب، ويُنزّلها كل تشغيل مجددًا لتمييزها عن البريد الجديد.</translation>
    </message>
    <message>
        <source>The server gave no usable id for message %1: it stays on the server as asked, and each run downloads it again to tell it from new mail.</source>
        <translation>لم يقدّم الخادم معرّفًا صالحًا للرسالة %1: تبقى على الخادم كما طُلب، ويُنزّلها كل تشغيل مجددًا لتمييزها عن البريد الجديد.</translation>
    </message>
    <message>
        <source>The server gave no usable id for messages %1: they stay on the server as asked, and each run downloads them again to tell them from new mail.</source>
        <translation>لم يقدّم الخادم معرّفات صالحة للرسائل %1: تبقى على الخادم كما طُلب، ويُنزّلها كل تشغيل مجددًا لتمييزها عن البريد الجديد.</translation>
    </message>
    <message>
        <source>The server refused to end the session (it said: %1): the deletions were not committed, and the messages stay on the server; the next run deletes them.</source>
        <translation>رفض الخادم إنهاء الجلسة (قال: %1): لم تُعتمد عمليات الحذف، وتبقى الرسائل على الخادم؛ سيحذفها التشغيل التالي.</translation>
    </message>
    <message>
        <source>The connection ended before the server confirmed the deletions (%1): they may not have been committed; the next run deletes what is left.</source>
        <translation>انتهى الاتصال قبل أن يؤكد الخادم عمليات الحذف (%1): ربما لم تُعتمد؛ سيحذف التشغيل التالي ما تبقّى.</translation>
    </message>
    <message>
        <source>Message %1 could not be retrieved (the server said: %2)</source>
        <translation>تعذّر جلب الرسالة %1 (ردّ الخادم: %2)</translation>
    </message>
    <message>
        <source>; it stays on the server and the next run tries it again.</source>
        <translation>؛ تبقى على الخادم وستُحاوَل مجددًا في المرة التالية.</translation>
    </message>
</context>
<context>
    <name>ReceivedFiler</name>
    <message>
        <source>The attachment &quot;%1&quot; could not be saved: %2</source>
        <translation>تعذّر حفظ المرفق «%1»: %2</translation>
    </message>
</context>
<context>
    <name>Reply</name>
    <message>
        <source>%1 - Message</source>
        <translation>%1 - رسالة</translation>
    </message>
    <message>
        <source>The attachments of the encrypted message are not forwarded: save them from the message and attach them.</source>
        <translation>لا تُعاد توجيه مرفقات الرسالة المشفرة: احفظها من الرسالة ثم أرفقها.</translation>
    </message>
</context>
<context>
    <name>RunQueue</name>
    <message>
        <source>Downloading the rest of this message...</source>
        <translation>جارٍ تنزيل بقية هذه الرسالة...</translation>
    </message>
    <message>
        <source>This message is on the server and could not be fetched: %1</source>
        <translation>هذه الرسالة على الخادم وتعذّر جلبها: %1</translation>
    </message>
    <message>
        <source>its account is no longer there.</source>
        <translation>لم يعد حسابها موجودًا.</translation>
    </message>
    <message>
        <source>Mail could not be received: %1</source>
        <translation>تعذّر استلام البريد: %1</translation>
    </message>
    <message>
        <source>The message could not be kept in Drafts before sending, so it was not sent: %1</source>
        <translation>تعذّر حفظ الرسالة في المسودات قبل الإرسال، لذا لم تُرسل: %1</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>The data file &quot;%1&quot; was made by a newer version of Quorvane and is left as it is.</source>
        <translation>ملف البيانات «%1» أنشأه إصدار أحدث من Quorvane ويُترك كما هو.</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; could not be created: %2</source>
        <translation>تعذّر إنشاء ملف البيانات «%1»: %2</translation>
    </message>
</context>
<context>
    <name>SendJob</name>
    <message>
        <source>The account&apos;s e-mail address &quot;%1&quot; is not one plain address.</source>
        <translation>عنوان البريد الإلكتروني للحساب «%1» ليس عنوانًا واحدًا بسيطًا.</translation>
    </message>
    <message>
        <source>No valid recipient address in To or Cc.</source>
        <translation>لا يوجد عنوان مستلم صالح في «إلى» أو «نسخة».</translation>
    </message>
    <message>
        <source>The attached file &quot;%1&quot; cannot be read.</source>
        <translation>لا يمكن قراءة الملف المرفق «%1».</translation>
    </message>
    <message>
        <source>The message could not be kept in Drafts before sending, so it was not sent: %1</source>
        <translation>تعذّر حفظ الرسالة في المسودات قبل الإرسال، لذا لم تُرسل: %1</translation>
    </message>
    <message>
        <source>The outgoing server port &quot;%1&quot; of the account is not a port number.</source>
        <translation>منفذ خادم البريد الصادر «%1» للحساب ليس رقم منفذ.</translation>
    </message>
    <message>
        <source>Sending was cancelled.</source>
        <translation>أُلغي الإرسال.</translation>
    </message>
    <message>
        <source>
The message stays in Drafts, still marked as being sent: </source>
        <translation>
تبقى الرسالة في المسودات، ولا تزال معلّمة كقيد الإرسال: </translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>New mail for %1 is not watched for: %2</source>
        <translation>لا تُراقَب الرسائل الجديدة لـ %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>Quorvane stopped while sending %1. The messages are in Drafts; it may already have reached the recipients: check before you send it again.</source>
        <translation>
            <numerusform>توقف Quorvane أثناء إرسال %1. الرسائل في المسودات؛ ربما وصلت بالفعل إلى المستلمين: تحقّق قبل إعادة إرسالها.</numerusform>
            <numerusform>توقف Quorvane أثناء إرسال %1. الرسالة في المسودات؛ ربما وصلت بالفعل إلى المستلمين: تحقّق قبل إعادة إرسالها.</numerusform>
            <numerusform>توقف Quorvane أثناء إرسال %1. الرسالتان في المسودات؛ ربما وصلتا بالفعل إلى المستلمين: تحقّق قبل إعادة إرسالهما.</numerusform>
            <numerusform>توقف Quorvane أثناء إرسال %1. الرسائل في المسودات؛ ربما وصلت بالفعل إلى المستلمين: تحقّق قبل إعادة إرسالها.</numerusform>
            <numerusform>توقف Quorvane أثناء إرسال %1. الرسائل في المسودات؛ ربما وصلت بالفعل إلى المستلمين: تحقّق قبل إعادة إرسالها.</numerusform>
            <numerusform>توقف Quorvane أثناء إرسال %1. الرسائل في المسودات؛ ربما وصلت بالفعل إلى المستلمين: تحقّق قبل إعادة إرسالها.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mail is being sent or received; the data folder was not moved. Try again when the run has ended.</source>
        <translation>يجري إرسال البريد أو استلامه؛ لم يُنقل مجلد البيانات. أعد المحاولة عند انتهاء التشغيل.</translation>
    </message>
</context>
<context>
    <name>SettingsFinder</name>
    <message>
        <source>&quot;%1&quot; is not an e-mail address</source>
        <translation>«%1» ليس عنوان بريد إلكتروني</translation>
    </message>
    <message>
        <source>The incoming server wants %1 and the outgoing one %2; an account has one SSL mode for both.</source>
        <translation>يطلب خادم البريد الوارد %1 وخادم البريد الصادر %2؛ للحساب وضع SSL واحد لكليهما.</translation>
    </message>
    <message>
        <source>No settings found for %1</source>
        <translation>لم يُعثر على إعدادات لـ %1</translation>
    </message>
    <message>
        <source>the address, the usual log-on (not confirmed)</source>
        <translation>العنوان، وهو تسجيل الدخول المعتاد (غير مؤكَّد)</translation>
    </message>
    <message>
        <source>the provider&apos;s document %1</source>
        <translation>مستند المزوّد %1</translation>
    </message>
    <message>
        <source>names no IMAP or POP3 server and SMTP server</source>
        <translation>لا يذكر خادم IMAP أو POP3 مع خادم SMTP</translation>
    </message>
    <message>
        <source>%1: found</source>
        <translation>%1: وُجد</translation>
    </message>
    <message>
        <source>%1: not offered</source>
        <translation>%1: غير متاح</translation>
    </message>
    <message>
        <source>DNS record %1</source>
        <translation>سجل DNS ‏%1</translation>
    </message>
    <message>
        <source>answers</source>
        <translation>يستجيب</translation>
    </message>
    <message>
        <source>a %1 probe of %2</source>
        <translation>فحص %1 للخادم %2</translation>
    </message>
</context>
<context>
    <name>SqliteDb</name>
    <message>
        <source>Quorvane has no permission to write there</source>
        <translation>ليس لدى Quorvane إذن بالكتابة هناك</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; does not exist.</source>
        <translation>ملف البيانات «%1» غير موجود.</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; cannot be used: %2. It was left unchanged.</source>
        <translation>لا يمكن استخدام ملف البيانات «%1»: %2. تُرك دون تغيير.</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; is not a valid data file (%2). It was left unchanged.</source>
        <translation>ملف البيانات «%1» ليس ملف بيانات صالحًا (%2). تُرك دون تغيير.</translation>
    </message>
    <message>
        <source>Could not write the data file to disk</source>
        <translation>تعذّرت كتابة ملف البيانات على القرص</translation>
    </message>
    <message>
        <source>Could not write the data file to disk: the log is still in use</source>
        <translation>تعذّرت كتابة ملف البيانات على القرص: السجل ما زال قيد الاستخدام</translation>
    </message>
    <message>
        <source>The data file could not be read or written</source>
        <translation>تعذّرت قراءة ملف البيانات أو الكتابة فيه</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>القرص ممتلئ</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>القرص للقراءة فقط</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>غير موجود</translation>
    </message>
    <message>
        <source>it holds no mail folders</source>
        <translation>لا يحتوي على مجلدات بريد</translation>
    </message>
    <message>
        <source>its %1 folder has no %2</source>
        <translation>المجلد %1 فيه لا يحتوي على %2</translation>
    </message>
</context>
<context>
    <name>SrvLookup</name>
    <message>
        <source>no resolver</source>
        <translation>لا يوجد محلّل DNS</translation>
    </message>
    <message>
        <source>no such records</source>
        <translation>لا توجد سجلات كهذه</translation>
    </message>
    <message>
        <source>no answer from DNS</source>
        <translation>لا رد من DNS</translation>
    </message>
    <message>
        <source>an unreadable DNS answer</source>
        <translation>رد DNS غير مقروء</translation>
    </message>
    <message>
        <source>no usable records</source>
        <translation>لا توجد سجلات صالحة للاستخدام</translation>
    </message>
</context>
<context>
    <name>TIMAP</name>
    <message>
        <source>The server announced %1 bytes in one piece, more than this program takes</source>
        <translation>أعلن الخادم عن %1 بايت دفعة واحدة، وهذا أكثر مما يقبله هذا البرنامج</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>The connection to the server was lost</source>
        <translation>انقطع الاتصال بالخادم</translation>
    </message>
    <message>
        <source>The server ended the session</source>
        <translation>أنهى الخادم الجلسة</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read</source>
        <translation>تعذّرت قراءة رد الخادم</translation>
    </message>
    <message>
        <source>The server&apos;s answer to %1 could not be read</source>
        <translation>تعذّرت قراءة رد الخادم على %1</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>نفدت الذاكرة</translation>
    </message>
    <message>
        <source>The server refused %1</source>
        <translation>رفض الخادم %1</translation>
    </message>
    <message>
        <source>The mailbox name &quot;%1&quot; holds control characters and cannot be sent</source>
        <translation>يحتوي اسم صندوق البريد «%1» على أحرف تحكم ولا يمكن إرساله</translation>
    </message>
    <message>
        <source>The mailbox name %1 cannot be sent</source>
        <translation>لا يمكن إرسال اسم صندوق البريد %1</translation>
    </message>
    <message>
        <source>The server sent %1 bytes while idle without news</source>
        <translation>أرسل الخادم %1 بايت أثناء الخمول دون جديد</translation>
    </message>
    <message>
        <source>Message %1 arrived with %2 bytes, but the server gave its size as %3</source>
        <translation>وصلت الرسالة %1 بحجم %2 بايت، لكن الخادم ذكر أن حجمها %3</translation>
    </message>
    <message>
        <source>The Message-ID %1 cannot be searched for</source>
        <translation>لا يمكن البحث عن معرّف الرسالة Message-ID ‏%1</translation>
    </message>
</context>
<context>
    <name>TMessage</name>
    <message>
        <source>The folder &quot;%1&quot; could not be created: %2</source>
        <translation>تعذّر إنشاء المجلد «%1»: %2</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; could not be saved: %2</source>
        <translation>تعذّر حفظ الصورة «%1»: %2</translation>
    </message>
</context>
<context>
    <name>TPOP3</name>
    <message>
        <source>Unexpected reply from the server: %1</source>
        <translation>رد غير متوقع من الخادم: %1</translation>
    </message>
    <message>
        <source>The server sent more than it announced</source>
        <translation>أرسل الخادم أكثر مما أعلن عنه</translation>
    </message>
    <message>
        <source>The server sent more than its reply: %1</source>
        <translation>أرسل الخادم أكثر من رده: %1</translation>
    </message>
    <message>
        <source>The connection to the server was lost</source>
        <translation>انقطع الاتصال بالخادم</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>لم يُجب الخادم في الوقت المحدد</translation>
    </message>
    <message>
        <source>The connection to the server was lost (%1)</source>
        <translation>انقطع الاتصال بالخادم (%1)</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>أغلق الخادم الاتصال</translation>
    </message>
    <message>
        <source>The server sent a line without end</source>
        <translation>أرسل الخادم سطرًا بلا نهاية</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Unexpected reply to STAT: %1</source>
        <translation>رد غير متوقع على STAT: %1</translation>
    </message>
    <message>
        <source>No room for message %1 on its way in: %2</source>
        <translation>لا مساحة للرسالة %1 أثناء استلامها: %2</translation>
    </message>
    <message>
        <source>Message %1 arrived with more than the %2 bytes the server announced</source>
        <translation>وصلت الرسالة %1 بأكثر من %2 بايت التي أعلنها الخادم</translation>
    </message>
    <message>
        <source>Message %1 was cut off after %2 of %3 bytes: %4</source>
        <translation>انقطعت الرسالة %1 بعد %2 من %3 بايت: %4</translation>
    </message>
    <message>
        <source>Message %1 could not be written: %2</source>
        <translation>تعذّرت كتابة الرسالة %1: %2</translation>
    </message>
    <message>
        <source>Message %1 could not be read</source>
        <translation>تعذّرت قراءة الرسالة %1</translation>
    </message>
    <message>
        <source>Message %1 is bigger than the %2 bytes the server announced for it</source>
        <translation>الرسالة %1 أكبر من %2 بايت التي أعلنها الخادم لها</translation>
    </message>
    <message>
        <source>Message %1 from %2 is bigger than the %3 bytes the server announced for it</source>
        <translation>الرسالة %1 من %2 أكبر من %3 بايت التي أعلنها الخادم لها</translation>
    </message>
</context>
<context>
    <name>TSMTP</name>
    <message>
        <source>Not connected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>The message has no recipient</source>
        <translation>ليس للرسالة مستلم</translation>
    </message>
</context>
<context>
    <name>TokenRequest</name>
    <message>
        <source>The sign-in service %1 could not be reached: %2</source>
        <translation>تعذّر الوصول إلى خدمة تسجيل الدخول %1: %2</translation>
    </message>
    <message>
        <source>The sign-in service %1 answered with HTTP status %2.</source>
        <translation>ردّت خدمة تسجيل الدخول %1 برمز حالة HTTP %2.</translation>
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
        <source>The file could not be written: %1</source>
        <translation>تعذّرت كتابة الملف: %1</translation>
    </message>
    <message>
        <source>The file could not be read: %1</source>
        <translation>تعذّرت قراءة الملف: %1</translation>
    </message>
</context>
<context>
    <name>dmUnit</name>
    <message>
        <source>The data file &quot;%1&quot; is damaged (%2); some mail may be missing or wrong. Save what can still be read with the Export... button (Inbox and Spam), then close Quorvane and copy quorvane.mdb from your backup into &quot;%3&quot;.</source>
        <translation>ملف البيانات «%1» تالف (%2)؛ قد يكون بعض البريد مفقودًا أو خاطئًا. احفظ ما يمكن قراءته بزر «تصدير...» (البريد الوارد والبريد العشوائي)، ثم أغلق Quorvane وانسخ quorvane.mdb من نسختك الاحتياطية إلى «%3».</translation>
    </message>
</context>
<context>
    <name>qv::AccountOffer</name>
    <message>
        <source>No e-mail account is set up yet</source>
        <translation>لم يُعدّ أي حساب بريد إلكتروني بعد</translation>
    </message>
    <message>
        <source>Add your mail account to receive and send e-mail. Type your address and Quorvane can find the server settings for you.</source>
        <translation>أضف حساب بريدك لتلقي البريد الإلكتروني وإرساله. اكتب عنوانك ويمكن لـ Quorvane أن يجد إعدادات الخادم نيابةً عنك.</translation>
    </message>
    <message>
        <source>Add Account...</source>
        <translation>إضافة حساب...</translation>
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
        <source>Search</source>
        <translation>البحث</translation>
    </message>
    <message>
        <source>There are no emails in your %1 folder.</source>
        <translation>لا توجد رسائل في مجلد %1.</translation>
    </message>
    <message>
        <source>%1 unread</source>
        <translation>%1 غير مقروءة</translation>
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
        <source>Delete the %n marked messages permanently?</source>
        <translation>
            <numerusform>حذف الرسائل المحددة نهائيًا؟</numerusform>
            <numerusform>حذف الرسالة المحددة نهائيًا؟</numerusform>
            <numerusform>حذف الرسالتين المحددتين نهائيًا؟</numerusform>
            <numerusform>حذف الرسائل المحددة وعددها %Ln نهائيًا؟</numerusform>
            <numerusform>حذف الرسائل المحددة وعددها %Ln نهائيًا؟</numerusform>
            <numerusform>حذف الرسائل المحددة وعددها %Ln نهائيًا؟</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete this message permanently?</source>
        <translation>حذف هذه الرسالة نهائيًا؟</translation>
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
    <name>qv::PgpRead</name>
    <message>
        <source>Good signature by %1 (key %2).</source>
        <translation>توقيع صالح من %1 (المفتاح %2).</translation>
    </message>
    <message>
        <source>Good signature, but by a key of %1, not of the sender&apos;s address (key %2).</source>
        <translation>توقيع صالح، لكن بمفتاح يخص %1 لا عنوان المرسِل (المفتاح %2).</translation>
    </message>
    <message>
        <source>another address</source>
        <translation>عنوان آخر</translation>
    </message>
    <message>
        <source>Bad signature: the message was changed after it was signed.</source>
        <translation>توقيع غير صالح: غُيّرت الرسالة بعد توقيعها.</translation>
    </message>
    <message>
        <source>Signed by a key that is not in your keyring (key %1).</source>
        <translation>موقّعة بمفتاح غير موجود في حلقة مفاتيحك (المفتاح %1).</translation>
    </message>
    <message>
        <source>The signature could not be checked: %1</source>
        <translation>تعذّر التحقق من التوقيع: %1</translation>
    </message>
    <message>
        <source>Encrypted: shown decrypted; the decrypted text is not stored or searched.</source>
        <translation>مشفرة: تُعرض مفكوكة التشفير؛ ولا يُحفظ النص المفكوك ولا يُبحث فيه.</translation>
    </message>
    <message>
        <source>Encrypted without an integrity check: not decrypted, as it may have been changed.</source>
        <translation>مشفرة دون فحص للسلامة: لم يُفك تشفيرها، إذ ربما غُيّرت.</translation>
    </message>
    <message>
        <source>Encrypted: it could not be decrypted (%1).</source>
        <translation>مشفرة: تعذّر فك تشفيرها (%1).</translation>
    </message>
    <message>
        <source>not a readable OpenPGP message</source>
        <translation>ليست رسالة OpenPGP مقروءة</translation>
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
        <source>Import from the message&apos;s Autocrypt header</source>
        <translation>استيراد من ترويسة Autocrypt في الرسالة</translation>
    </message>
    <message>
        <source>The key could not be imported: %1</source>
        <translation>تعذّر استيراد المفتاح: %1</translation>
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
    <message>
        <source>Decrypting...</source>
        <translation>جارٍ فك التشفير…</translation>
    </message>
    <message>
        <source>Encrypted: decrypting...</source>
        <translation>مشفرة: جارٍ فك التشفير…</translation>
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
    <name>qv::TfrmAcc</name>
    <message>
        <source>Add/Edit Account</source>
        <translation>إضافة/تحرير حساب</translation>
    </message>
    <message>
        <source>None</source>
        <translation>بدون</translation>
    </message>
    <message>
        <source>Dedicated Port</source>
        <translation>منفذ مخصص</translation>
    </message>
    <message>
        <source>Use StartTLS</source>
        <translation>استخدام StartTLS</translation>
    </message>
    <message>
        <source>POP3 takes the mail from the server; with IMAP the server keeps it and this computer keeps a copy</source>
        <translation>يأخذ POP3 البريد من الخادم؛ أما مع IMAP فيحتفظ الخادم به ويحتفظ هذا الحاسوب بنسخة منه</translation>
    </message>
    <message>
        <source>User Info:</source>
        <translation>معلومات المستخدم:</translation>
    </message>
    <message>
        <source>Your name:</source>
        <translation>اسمك:</translation>
    </message>
    <message>
        <source>e.g. someone@example.com</source>
        <translation>مثل someone@example.com</translation>
    </message>
    <message>
        <source>E-mail Address:</source>
        <translation>عنوان البريد الإلكتروني:</translation>
    </message>
    <message>
        <source>Find settings</source>
        <translation>البحث عن الإعدادات</translation>
    </message>
    <message>
        <source>Looks up the servers for this address: the provider&apos;s configuration document, its DNS records, then the usual server names</source>
        <translation>يبحث عن خوادم هذا العنوان: في مستند إعدادات مزوّد الخدمة، ثم في سجلات DNS الخاصة به، ثم في أسماء الخوادم المعتادة</translation>
    </message>
    <message>
        <source>Use unencrypted connections anyway</source>
        <translation>استخدام اتصالات غير مشفرة رغم ذلك</translation>
    </message>
    <message>
        <source>Server Information:</source>
        <translation>معلومات الخادم:</translation>
    </message>
    <message>
        <source>Incoming:</source>
        <translation>الوارد:</translation>
    </message>
    <message>
        <source>Incoming mail server (POP3):</source>
        <translation>خادم البريد الوارد (POP3):</translation>
    </message>
    <message>
        <source>POP3 Port:</source>
        <translation>منفذ POP3:</translation>
    </message>
    <message>
        <source>Outgoing mail server (SMTP):</source>
        <translation>خادم البريد الصادر (SMTP):</translation>
    </message>
    <message>
        <source>SMTP Port:</source>
        <translation>منفذ SMTP:</translation>
    </message>
    <message>
        <source>SSL Mode:</source>
        <translation>وضع SSL:</translation>
    </message>
    <message>
        <source>Logon Information:</source>
        <translation>معلومات تسجيل الدخول:</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>اسم المستخدم:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>OAuth 2.0 (sign in with the provider)</source>
        <translation>OAuth 2.0 (تسجيل الدخول لدى مزوّد الخدمة)</translation>
    </message>
    <message>
        <source>Log on with:</source>
        <translation>تسجيل الدخول بـ:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>كلمة المرور:</translation>
    </message>
    <message>
        <source>No keyring is available: the password will be kept only until Quorvane closes.</source>
        <translation>لا تتوفر حلقة مفاتيح: ستُحفظ كلمة المرور فقط إلى أن يُغلَق Quorvane.</translation>
    </message>
    <message>
        <source>Provider:</source>
        <translation>مزوّد الخدمة:</translation>
    </message>
    <message>
        <source>only if the provider gave one</source>
        <translation>فقط إن أعطاك مزوّد الخدمة واحدًا</translation>
    </message>
    <message>
        <source>Client id:</source>
        <translation>معرّف العميل:</translation>
    </message>
    <message>
        <source>Client secret:</source>
        <translation>سر العميل:</translation>
    </message>
    <message>
        <source>Authorization URL:</source>
        <translation>عنوان URL للتفويض:</translation>
    </message>
    <message>
        <source>Token URL:</source>
        <translation>عنوان URL للرمز المميز:</translation>
    </message>
    <message>
        <source>Scopes:</source>
        <translation>النطاقات (Scopes):</translation>
    </message>
    <message>
        <source>Mechanism:</source>
        <translation>الآلية:</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>تسجيل الدخول</translation>
    </message>
    <message>
        <source>Test account settings</source>
        <translation>اختبار إعدادات الحساب</translation>
    </message>
    <message>
        <source>After filling out the information on this screen, we recommend you test your account by clicking the button below. (Requires network connection)</source>
        <translation>بعد ملء المعلومات في هذه الشاشة، ننصحك باختبار حسابك بالنقر على الزر أدناه. (يتطلب اتصالًا بالشبكة)</translation>
    </message>
    <message>
        <source>Test account settings...</source>
        <translation>اختبار إعدادات الحساب...</translation>
    </message>
    <message>
        <source>Check server certificates...</source>
        <translation>فحص شهادات الخوادم...</translation>
    </message>
    <message>
        <source>Delivery:</source>
        <translation>التسليم:</translation>
    </message>
    <message>
        <source>Leave a copy of messages on the server</source>
        <translation>ترك نسخة من الرسائل على الخادم</translation>
    </message>
    <message>
        <source>Received messages stay on the incoming mail server; each one is still received only once</source>
        <translation>تبقى الرسائل المستلمة على خادم البريد الوارد؛ ومع ذلك تُستلم كل رسالة مرة واحدة فقط</translation>
    </message>
    <message>
        <source>Remove from server after</source>
        <translation>الإزالة من الخادم بعد</translation>
    </message>
    <message>
        <source> days</source>
        <translation> يوم</translation>
    </message>
    <message>
        <source>Days before a message is removed from the server</source>
        <translation>عدد الأيام قبل إزالة الرسالة من الخادم</translation>
    </message>
    <message>
        <source>Remove from server when deleted from Trash</source>
        <translation>الإزالة من الخادم عند الحذف من سلة المهملات</translation>
    </message>
    <message>
        <source>A message you delete for good here is removed from the server by the next receive</source>
        <translation>الرسالة التي تحذفها هنا نهائيًا تُزال من الخادم عند التلقي التالي</translation>
    </message>
    <message>
        <source>The IMAP server keeps the mail; a message deleted here is deleted there.</source>
        <translation>يحتفظ خادم IMAP بالبريد؛ والرسالة المحذوفة هنا تُحذف هناك أيضًا.</translation>
    </message>
    <message>
        <source> KB</source>
        <translation> ك.ب</translation>
    </message>
    <message>
        <source>Fetch messages whole up to, in KB</source>
        <translation>جلب الرسائل كاملة حتى، بالكيلوبايت</translation>
    </message>
    <message>
        <source>Larger messages are fetched header first, the rest when you open them</source>
        <translation>تُجلب الرسائل الأكبر بترويستها أولًا، والباقي عند فتحها</translation>
    </message>
    <message>
        <source>Fetch messages whole up to</source>
        <translation>جلب الرسائل كاملة حتى</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>&lt;b&gt;E-mail Settings&lt;/b&gt;&lt;br&gt;Each of this settings are required to get your e-mail account working.</source>
        <translation>&lt;b&gt;إعدادات البريد الإلكتروني&lt;/b&gt;&lt;br&gt;كل هذه الإعدادات مطلوبة ليعمل حساب بريدك الإلكتروني.</translation>
    </message>
    <message>
        <source>the id you registered with the provider</source>
        <translation>المعرّف الذي سجّلته لدى مزوّد الخدمة</translation>
    </message>
    <message>
        <source>built in: %1</source>
        <translation>مضمَّن: %1</translation>
    </message>
    <message>
        <source>Signed in. Sign in again to use another account or after a refusal.</source>
        <translation>تم تسجيل الدخول. سجّل الدخول مجددًا لاستخدام حساب آخر أو بعد الرفض.</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>لم يتم تسجيل الدخول.</translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation>إلغاء تسجيل الدخول</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your web browser ...</source>
        <translation>في انتظار تسجيل الدخول في متصفح الويب ...</translation>
    </message>
    <message>
        <source>Not signed in: %1</source>
        <translation>لم يتم تسجيل الدخول: %1</translation>
    </message>
    <message>
        <source>Signed in. The provider did not say which account; the first log-on checks that it is %1.</source>
        <translation>تم تسجيل الدخول. لم يذكر مزوّد الخدمة أي حساب؛ سيتحقق أول تسجيل دخول من أنه %1.</translation>
    </message>
    <message>
        <source>Signed in as %1, but this account logs on as %2: sign in again with that account, or change the user name.</source>
        <translation>تم تسجيل الدخول باسم %1، لكن هذا الحساب يسجّل الدخول باسم %2: سجّل الدخول مجددًا بذلك الحساب، أو غيّر اسم المستخدم.</translation>
    </message>
    <message>
        <source>Signed in as %1.</source>
        <translation>تم تسجيل الدخول باسم %1.</translation>
    </message>
    <message>
        <source>The SMTP port and the %1 port must be a number from 1 to 65535, digits only.</source>
        <translation>يجب أن يكون منفذ SMTP ومنفذ %1 رقمين من 1 إلى 65535، بالأرقام فقط.</translation>
    </message>
    <message>
        <source>The SMTP port must be a number from 1 to 65535, digits only.</source>
        <translation>يجب أن يكون منفذ SMTP رقمًا من 1 إلى 65535، بالأرقام فقط.</translation>
    </message>
    <message>
        <source>The %1 port must be a number from 1 to 65535, digits only.</source>
        <translation>يجب أن يكون منفذ %1 رقمًا من 1 إلى 65535، بالأرقام فقط.</translation>
    </message>
    <message>
        <source>Incoming mail server (%1):</source>
        <translation>خادم البريد الوارد (%1):</translation>
    </message>
    <message>
        <source>%1 Port:</source>
        <translation>منفذ %1:</translation>
    </message>
    <message>
        <source>Looking for the settings of %1 ...</source>
        <translation>جارٍ البحث عن إعدادات %1 ...</translation>
    </message>
    <message>
        <source>No settings were found for this address; please enter them yourself. (Hover here to see what was asked.)</source>
        <translation>لم يُعثر على إعدادات لهذا العنوان؛ يُرجى إدخالها بنفسك. (مرّر المؤشر هنا لترى ما تم الاستعلام عنه.)</translation>
    </message>
    <message>
        <source>The provider offers only unencrypted connections: incoming %1, outgoing %2 (from %3). Your password would travel readable. Nothing was filled in.</source>
        <translation>لا يقدّم مزوّد الخدمة إلا اتصالات غير مشفرة: الوارد %1، والصادر %2 (من %3). ستنتقل كلمة مرورك مقروءة. لم يُملأ أي شيء.</translation>
    </message>
    <message>
        <source>Found: incoming %1, outgoing %2, from %3.</source>
        <translation>تم العثور على: الوارد %1، والصادر %2، من %3.</translation>
    </message>
    <message>
        <source>Found: incoming %1 from %2; outgoing %3 from %4.</source>
        <translation>تم العثور على: الوارد %1 من %2؛ والصادر %3 من %4.</translation>
    </message>
    <message>
        <source>User name: %1 (from the same).</source>
        <translation>اسم المستخدم: %1 (من المصدر نفسه).</translation>
    </message>
    <message>
        <source>User name: %1 (from %2).</source>
        <translation>اسم المستخدم: %1 (من %2).</translation>
    </message>
    <message>
        <source>The outgoing server wants %1, but an account has one SSL mode for both: check the outgoing server&apos;s settings.</source>
        <translation>يتطلب خادم البريد الصادر %1، لكن للحساب وضع SSL واحد لكليهما: تحقق من إعدادات خادم البريد الصادر.</translation>
    </message>
    <message>
        <source>Connecting to the servers (no password is sent) ...</source>
        <translation>جارٍ الاتصال بالخوادم (لا تُرسل أي كلمة مرور) ...</translation>
    </message>
    <message>
        <source>With SSL Mode &quot;None&quot; no certificate is used.</source>
        <translation>مع وضع SSL «بدون» لا تُستخدم أي شهادة.</translation>
    </message>
    <message>
        <source>%1: certificate accepted.</source>
        <translation>%1: قُبلت الشهادة.</translation>
    </message>
    <message>
        <source>%1: certificate accepted (the one you trusted).</source>
        <translation>%1: قُبلت الشهادة (التي وثقت بها).</translation>
    </message>
    <message>
        <source>%1: not reached (%2).</source>
        <translation>%1: تعذّر الوصول (%2).</translation>
    </message>
    <message>
        <source>%1: trusted for this account (SHA-256 %2).</source>
        <translation>%1: موثوق لهذا الحساب (SHA-256 %2).</translation>
    </message>
    <message>
        <source>%1: not trusted; connections to it will be refused.</source>
        <translation>%1: غير موثوق؛ سيتم رفض الاتصالات به.</translation>
    </message>
    <message>
        <source>The keyring did not take the password: it will not be kept after Quorvane closes. OK tries the keyring once more.</source>
        <translation>لم تقبل حلقة المفاتيح كلمة المرور: لن تُحفظ بعد إغلاق Quorvane. يحاول «موافق» مع حلقة المفاتيح مرة أخرى.</translation>
    </message>
    <message>
        <source>OpenPGP</source>
        <translation>OpenPGP</translation>
    </message>
    <message>
        <source>OpenPGP key for this address</source>
        <translation>مفتاح OpenPGP لهذا العنوان</translation>
    </message>
    <message>
        <source>Generate key</source>
        <translation>إنشاء مفتاح</translation>
    </message>
    <message>
        <source>Makes a new key for this address in your GnuPG keyring; GnuPG asks for its passphrase</source>
        <translation>ينشئ مفتاحًا جديدًا لهذا العنوان في حلقة مفاتيح GnuPG الخاصة بك؛ ويطلب GnuPG عبارة المرور الخاصة به</translation>
    </message>
    <message>
        <source>Key:</source>
        <translation>المفتاح:</translation>
    </message>
    <message>
        <source>Sign messages by default</source>
        <translation>توقيع الرسائل افتراضيًا</translation>
    </message>
    <message>
        <source>Encrypt when every recipient has a key</source>
        <translation>التشفير عندما يكون لكل مستلم مفتاح</translation>
    </message>
    <message>
        <source>The key this account used (%1) cannot sign for this address any more.</source>
        <translation>لم يعد بإمكان المفتاح الذي استخدمه هذا الحساب (%1) التوقيع لهذا العنوان.</translation>
    </message>
    <message>
        <source>Making a key for %1; GnuPG asks for its passphrase ...</source>
        <translation>جارٍ إنشاء مفتاح لـ %1؛ سيطلب GnuPG عبارة المرور الخاصة به ...</translation>
    </message>
</context>
<context>
    <name>qv::TfrmAccSettings</name>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>الوارد</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>The last receive failed: %1</source>
        <translation>فشل آخر تلقٍّ: %1</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>جديد...</translation>
    </message>
    <message>
        <source>Change...</source>
        <translation>تغيير...</translation>
    </message>
    <message>
        <source>Set as Default</source>
        <translation>تعيين كافتراضي</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>استيراد...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>تصدير...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>&lt;b&gt;E-mail Account&lt;/b&gt;&lt;br&gt;You can add or remove an account. You can select an account and change its settings.</source>
        <translation>&lt;b&gt;حساب البريد الإلكتروني&lt;/b&gt;&lt;br&gt;يمكنك إضافة حساب أو إزالته. ويمكنك تحديد حساب وتغيير إعداداته.</translation>
    </message>
    <message>
        <source>The last receive for %1 failed: %2</source>
        <translation>فشل آخر تلقٍّ لـ %1: %2</translation>
    </message>
    <message>
        <source>Quorvane Config File (*.qcfg)</source>
        <translation>ملف إعدادات Quorvane (*.qcfg)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>استيراد</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>كل الملفات (*)</translation>
    </message>
    <message>
        <source>Delete the account &quot;%1&quot; permanently?</source>
        <translation>حذف الحساب «%1» نهائيًا؟</translation>
    </message>
</context>
<context>
    <name>qv::TfrmAddAdrs</name>
    <message>
        <source>Add address or domain</source>
        <translation>إضافة عنوان أو نطاق</translation>
    </message>
    <message>
        <source>Enter an e-mail address or Internet domain name to be added on the list.</source>
        <translation>أدخل عنوان بريد إلكتروني أو اسم نطاق على الإنترنت لإضافته إلى القائمة.</translation>
    </message>
    <message>
        <source>Example: someone@example.com or @example.com</source>
        <translation>مثال: someone@example.com أو ‎@example.com</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
<context>
    <name>qv::TfrmAddNCn</name>
    <message>
        <source>Add New Contact</source>
        <translation>إضافة جهة اتصال جديدة</translation>
    </message>
    <message>
        <source>Contact Name:</source>
        <translation>اسم جهة الاتصال:</translation>
    </message>
    <message>
        <source>E-mail Address:</source>
        <translation>عنوان البريد الإلكتروني:</translation>
    </message>
    <message>
        <source>Phone Number::</source>
        <translation>رقم الهاتف:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
<context>
    <name>qv::TfrmAdrsBook</name>
    <message>
        <source>Address Book</source>
        <translation>دفتر العناوين</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>بحث...</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>اسم جهة الاتصال</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>عنوان البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>إضافة...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تحرير</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>استيراد...</translation>
    </message>
    <message>
        <source>Import contacts list</source>
        <translation>استيراد قائمة جهات الاتصال</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>تصدير...</translation>
    </message>
    <message>
        <source>Export contacts list</source>
        <translation>تصدير قائمة جهات الاتصال</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>إدراج</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>Quorvane Config File (*.adb)</source>
        <translation>ملف إعدادات Quorvane (*.adb)</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>استيراد</translation>
    </message>
    <message>
        <source>Email Address List (*.adb *.txt)</source>
        <translation>قائمة عناوين البريد الإلكتروني (*.adb *.txt)</translation>
    </message>
    <message>
        <source>Text File (*.txt)</source>
        <translation>ملف نصي (*.txt)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>كل الملفات (*)</translation>
    </message>
    <message>
        <source>Delete the contact &quot;%1&quot; permanently?</source>
        <translation>حذف جهة الاتصال «%1» نهائيًا؟</translation>
    </message>
</context>
<context>
    <name>qv::TfrmCert</name>
    <message>
        <source>(unknown)</source>
        <translation>(غير معروف)</translation>
    </message>
    <message>
        <source>Server Certificate</source>
        <translation>شهادة الخادم</translation>
    </message>
    <message>
        <source>&lt;b&gt;The certificate of the incoming (POP3) server %1:%2 has changed.&lt;/b&gt;</source>
        <translation>&lt;b&gt;تغيّرت شهادة خادم البريد الوارد (POP3) ‏%1:%2.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The certificate of the outgoing (SMTP) server %1:%2 has changed.&lt;/b&gt;</source>
        <translation>&lt;b&gt;تغيّرت شهادة خادم البريد الصادر (SMTP) ‏%1:%2.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;It is not the one you chose to trust, so the connection was refused.&lt;br&gt;&lt;br&gt;Trusted before: &lt;tt&gt;%1&lt;/tt&gt;&lt;br&gt;Presented now: &lt;tt&gt;%2&lt;/tt&gt;</source>
        <translation>&lt;br&gt;ليست هي الشهادة التي اخترت الوثوق بها، لذا رُفض الاتصال.&lt;br&gt;&lt;br&gt;الموثوقة سابقًا: &lt;tt&gt;%1&lt;/tt&gt;&lt;br&gt;المقدَّمة الآن: &lt;tt&gt;%2&lt;/tt&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The certificate of the incoming (POP3) server %1:%2 could not be verified.&lt;/b&gt;</source>
        <translation>&lt;b&gt;تعذّر التحقق من شهادة خادم البريد الوارد (POP3) ‏%1:%2.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The certificate of the outgoing (SMTP) server %1:%2 could not be verified.&lt;/b&gt;</source>
        <translation>&lt;b&gt;تعذّر التحقق من شهادة خادم البريد الصادر (SMTP) ‏%1:%2.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;br&gt;&lt;table&gt;&lt;tr&gt;&lt;td&gt;Subject:&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Issuer:&lt;/td&gt;&lt;td&gt;%2&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Valid from:&lt;/td&gt;&lt;td&gt;%3&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Valid until:&lt;/td&gt;&lt;td&gt;%4&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;SHA-256:&lt;/td&gt;&lt;td&gt;&lt;tt&gt;%5&lt;/tt&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;br&gt;Trust it only if you know this fingerprint is your server&apos;s (ask its administrator). Later connections will accept exactly this certificate and no other.</source>
        <translation>&lt;br&gt;&lt;br&gt;&lt;table dir=&quot;rtl&quot;&gt;&lt;tr&gt;&lt;td&gt;%1&lt;/td&gt;&lt;td&gt;الموضوع:&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%2&lt;/td&gt;&lt;td&gt;المُصدِر:&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%3&lt;/td&gt;&lt;td&gt;صالحة من:&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%4&lt;/td&gt;&lt;td&gt;صالحة حتى:&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;tt&gt;%5&lt;/tt&gt;&lt;/td&gt;&lt;td&gt;SHA-256:&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;br&gt;لا تثق بها إلا إذا كنت تعلم أن هذه البصمة تخص خادمك (اسأل مسؤوله). ستقبل الاتصالات اللاحقة هذه الشهادة بالضبط دون غيرها.</translation>
    </message>
    <message>
        <source>Trust this certificate for this account and server</source>
        <translation>الوثوق بهذه الشهادة لهذا الحساب وهذا الخادم</translation>
    </message>
    <message>
        <source>Do not trust</source>
        <translation>عدم الوثوق</translation>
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
    <message>
        <source>Sign this message with your OpenPGP key</source>
        <translation>توقيع هذه الرسالة بمفتاح OpenPGP الخاص بك</translation>
    </message>
    <message>
        <source>Sign</source>
        <translation>توقيع</translation>
    </message>
    <message>
        <source>Encrypt this message to every recipient&apos;s OpenPGP key</source>
        <translation>تشفير هذه الرسالة بمفتاح OpenPGP لكل مستلم</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>تشفير</translation>
    </message>
    <message>
        <source>There is no usable OpenPGP key for: %1. The message cannot be encrypted to them.</source>
        <translation>لا يوجد مفتاح OpenPGP صالح للاستخدام لـ: %1. لا يمكن تشفير الرسالة لهم.</translation>
    </message>
    <message>
        <source>Send unencrypted</source>
        <translation>إرسال دون تشفير</translation>
    </message>
    <message>
        <source>The editor stopped and was started again; none of the text had been kept yet.</source>
        <translation>توقف المحرر وأُعيد تشغيله؛ لم يكن قد حُفظ شيء من النص بعد.</translation>
    </message>
    <message>
        <source>The editor stopped and was started again; the text is back as it was a few seconds before.</source>
        <translation>توقف المحرر وأُعيد تشغيله؛ عاد النص كما كان قبل بضع ثوانٍ.</translation>
    </message>
    <message>
        <source>The editor stopped again; the text is on the Code page as it was a few seconds before.</source>
        <translation>توقف المحرر مرة أخرى؛ النص في صفحة «الشيفرة» كما كان قبل بضع ثوانٍ.</translation>
    </message>
    <message>
        <source>The editor stopped; your text stays on the Code page and goes into a new editor when you return to Design.</source>
        <translation>توقف المحرر؛ يبقى نصك في صفحة «الشيفرة» ويُنقل إلى محرر جديد عند العودة إلى «التصميم».</translation>
    </message>
</context>
<context>
    <name>qv::TfrmLogin</name>
    <message>
        <source>Enter Network Password</source>
        <translation>إدخال كلمة مرور الشبكة</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>الخادم:</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>اسم المستخدم:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>كلمة المرور:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Please type your password for the incoming mail server.</source>
        <translation>يُرجى كتابة كلمة المرور لخادم البريد الوارد.</translation>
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
    <message numerus="yes">
        <source>%n Items</source>
        <translation>
            <numerusform>%Ln عنصر</numerusform>
            <numerusform>عنصر واحد</numerusform>
            <numerusform>عنصران</numerusform>
            <numerusform>%Ln عناصر</numerusform>
            <numerusform>%Ln عنصرًا</numerusform>
            <numerusform>%Ln عنصر</numerusform>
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
    <message>
        <source>1 Item</source>
        <translation>عنصر واحد</translation>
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
    <name>qv::TfrmTestAcc</name>
    <message>
        <source>Test Account Settings</source>
        <translation>اختبار إعدادات الحساب</translation>
    </message>
    <message>
        <source>Some errors occurred while processing the tests. Review the list of errors below for more details. If the problem persist after taking the suggested actions, contact your Internet Service Provider.</source>
        <translation>حدثت بعض الأخطاء أثناء تنفيذ الاختبارات. راجع قائمة الأخطاء أدناه لمزيد من التفاصيل. إذا استمرت المشكلة بعد اتخاذ الإجراءات المقترحة، فاتصل بمزوّد خدمة الإنترنت.</translation>
    </message>
    <message>
        <source>The test sends a real message, &quot;%1&quot;, from this account to its own address. It arrives in your Inbox with the next receive.</source>
        <translation>يرسل الاختبار رسالة حقيقية، «%1»، من هذا الحساب إلى عنوانه نفسه. وستصل إلى البريد الوارد عند التلقي التالي.</translation>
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
        <source>Errors</source>
        <translation>الأخطاء</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Waiting for the mail being sent or received; the test starts after it.</source>
        <translation>في انتظار انتهاء إرسال البريد أو تلقيه؛ يبدأ الاختبار بعد ذلك.</translation>
    </message>
    <message>
        <source>Testing the incoming mail server ...</source>
        <translation>جارٍ اختبار خادم البريد الوارد ...</translation>
    </message>
    <message>
        <source>Testing the outgoing mail server ...</source>
        <translation>جارٍ اختبار خادم البريد الصادر ...</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>تم الإيقاف.</translation>
    </message>
    <message>
        <source>Both servers work with these settings.</source>
        <translation>يعمل الخادمان كلاهما بهذه الإعدادات.</translation>
    </message>
    <message>
        <source>The test has ended with errors.</source>
        <translation>انتهى الاختبار بأخطاء.</translation>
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
            <numerusform>البريد الوارد (%Ln رسائل غير مقروءة) – Quorvane</numerusform>
            <numerusform>البريد الوارد (%Ln رسالة غير مقروءة) – Quorvane</numerusform>
            <numerusform>البريد الوارد (%Ln رسالة غير مقروءة) – Quorvane</numerusform>
        </translation>
    </message>
</context>
</TS>
