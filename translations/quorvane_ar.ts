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
        <source>the account &quot;%1&quot;</source>
        <translation>الحساب «%1»</translation>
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
        <source>the contact &quot;%1&quot;</source>
        <translation>جهة الاتصال «%1»</translation>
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
            <numerusform>البريد الوارد (%n رسائل غير مقروءة) – Quorvane</numerusform>
            <numerusform>البريد الوارد (%n رسالة غير مقروءة) – Quorvane</numerusform>
            <numerusform>البريد الوارد (%n رسالة غير مقروءة) – Quorvane</numerusform>
        </translation>
    </message>
</context>
</TS>
