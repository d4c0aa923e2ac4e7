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
    <name>FolderList</name>
    <message>
        <source>All Accounts</source>
        <translation>كل الحسابات</translation>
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
</context>
<context>
    <name>OAuthTokens</name>
    <message>
        <source>The sign-in of %1 is no longer accepted (%2). Sign in again: Accounts..., Change..., &quot;Sign in&quot;.</source>
        <translation>لم يعد تسجيل دخول %1 مقبولًا (%2). سجّل الدخول مجددًا: الحسابات...، تغيير...، «تسجيل الدخول».</translation>
    </message>
</context>
<context>
    <name>ReceiveJob</name>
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
        <source>The disk holding the data folder is full; 1 message stays on the server</source>
        <translation>القرص الذي يحوي مجلد البيانات ممتلئ؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message>
        <source>The data folder is on a read-only disk; 1 message stays on the server</source>
        <translation>مجلد البيانات على قرص للقراءة فقط؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message>
        <source>There is no permission to write into the data folder; 1 message stays on the server</source>
        <translation>لا يوجد إذن بالكتابة في مجلد البيانات؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message>
        <source>The mail was stored but could not be made safe on disk (%1); 1 message stays on the server</source>
        <translation>خُزّن البريد لكن تعذّر تثبيته على القرص بأمان (%1)؛ تبقى رسالة واحدة على الخادم</translation>
    </message>
    <message>
        <source>Mail could not be stored (%1); 1 message stays on the server</source>
        <translation>تعذّر تخزين البريد (%1)؛ تبقى رسالة واحدة على الخادم</translation>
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
    <name>dmUnit</name>
    <message>
        <source>The data file &quot;%1&quot; is damaged (%2); some mail may be missing or wrong. Save what can still be read with the Export... button (Inbox and Spam), then close Quorvane and copy quorvane.mdb from your backup into &quot;%3&quot;.</source>
        <translation>ملف البيانات «%1» تالف (%2)؛ قد يكون بعض البريد مفقودًا أو خاطئًا. احفظ ما يمكن قراءته بزر «تصدير...» (البريد الوارد والبريد العشوائي)، ثم أغلق Quorvane وانسخ quorvane.mdb من نسختك الاحتياطية إلى «%3».</translation>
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
    <name>qv::TfrmMain</name>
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
