// Texts of the connection overlay in every language the web client knows.
// A null text falls back to the "en-us" record.
(function () {
    'use strict';

    var languages = [
        {
            lang: "af",
            LabelServerHost: "Bedieneradres",
            LabelServerHostHelp: "192.168.1.100:8096 of https://example.com",
            Connect: "Koppel",
            HeaderConnectionFailure: "Verbindingsfout",
            MessageUnableToConnectToServer: "Ons kan nie nou aan die gekose bediener koppel nie. Maak seker dit loop en probeer weer.",
            ButtonGotIt: "Verstaan",
            HeaderConnectToServer: "Koppel aan bediener"
        },
        {
            lang: "ar",
            LabelServerHost: "عنوان الخادم",
            LabelServerHostHelp: "192.168.1.100:8096 أو https://example.com",
            Connect: "اتصال",
            HeaderConnectionFailure: "فشل الاتصال",
            MessageUnableToConnectToServer: "لا يمكننا الاتصال بالخادم المحدد في الوقت الحالي. يرجى التأكد من أنه يعمل ثم المحاولة مرة أخرى.",
            ButtonGotIt: "فهمت",
            HeaderConnectToServer: "الاتصال بالخادم"
        },
        {
            lang: "as",
            LabelServerHost: "ছাৰ্ভাৰৰ ঠিকনা",
            LabelServerHostHelp: "192.168.1.100:8096 বা https://example.com",
            Connect: "সংযোগ কৰক",
            HeaderConnectionFailure: "সংযোগ বিফল",
            MessageUnableToConnectToServer: "এই মুহূৰ্তত নিৰ্বাচিত ছাৰ্ভাৰৰ সৈতে সংযোগ কৰিব পৰা নাই। অনুগ্ৰহ কৰি ই চলি আছে নেকি নিশ্চিত কৰি পুনৰ চেষ্টা কৰক।",
            ButtonGotIt: "বুজি পালোঁ",
            HeaderConnectToServer: "ছাৰ্ভাৰৰ সৈতে সংযোগ কৰক"
        },
        {
            lang: "be-by",
            LabelServerHost: "Адрас сервера",
            LabelServerHostHelp: "192.168.1.100:8096 або https://example.com",
            Connect: "Падключыцца",
            HeaderConnectionFailure: "Памылка падключэння",
            MessageUnableToConnectToServer: "Зараз немагчыма падключыцца да выбранага сервера. Пераканайцеся, што ён працуе, і паспрабуйце яшчэ раз.",
            ButtonGotIt: "Зразумела",
            HeaderConnectToServer: "Падключэнне да сервера"
        },
        {
            lang: "bg-bg",
            LabelServerHost: "Адрес на сървъра",
            LabelServerHostHelp: "192.168.1.100:8096 или https://example.com",
            Connect: "Свързване",
            HeaderConnectionFailure: "Неуспешна връзка",
            MessageUnableToConnectToServer: "В момента не можем да се свържем с избрания сървър. Уверете се, че работи, и опитайте отново.",
            ButtonGotIt: "Разбрах",
            HeaderConnectToServer: "Свързване със сървър"
        },
        {
            lang: "bn",
            LabelServerHost: "সার্ভারের ঠিকানা",
            LabelServerHostHelp: "192.168.1.100:8096 অথবা https://example.com",
            Connect: "সংযোগ করুন",
            HeaderConnectionFailure: "সংযোগ ব্যর্থ",
            MessageUnableToConnectToServer: "এই মুহূর্তে নির্বাচিত সার্ভারের সাথে সংযোগ করা যাচ্ছে না। অনুগ্রহ করে নিশ্চিত করুন যে এটি চালু আছে এবং আবার চেষ্টা করুন।",
            ButtonGotIt: "বুঝেছি",
            HeaderConnectToServer: "সার্ভারের সাথে সংযোগ করুন"
        },
        {
            lang: "bn_BD",
            LabelServerHost: "সার্ভারের ঠিকানা",
            LabelServerHostHelp: "192.168.1.100:8096 অথবা https://example.com",
            Connect: "সংযোগ করুন",
            HeaderConnectionFailure: "সংযোগ ব্যর্থ",
            MessageUnableToConnectToServer: "এই মুহূর্তে নির্বাচিত সার্ভারের সাথে সংযোগ করা যাচ্ছে না। অনুগ্রহ করে নিশ্চিত করুন যে এটি চালু আছে এবং আবার চেষ্টা করুন।",
            ButtonGotIt: "বুঝেছি",
            HeaderConnectToServer: "সার্ভারের সাথে সংযোগ করুন"
        },
        {
            lang: "ca",
            LabelServerHost: "Adreça del servidor",
            LabelServerHostHelp: "192.168.1.100:8096 o https://example.com",
            Connect: "Connecta",
            HeaderConnectionFailure: "Error de connexió",
            MessageUnableToConnectToServer: "Ara mateix no ens podem connectar al servidor seleccionat. Assegureu-vos que està en funcionament i torneu-ho a provar.",
            ButtonGotIt: "Entesos",
            HeaderConnectToServer: "Connecta al servidor"
        },
        {
            lang: "ch",
            LabelServerHost: null,
            LabelServerHostHelp: null,
            Connect: null,
            HeaderConnectionFailure: null,
            MessageUnableToConnectToServer: null,
            ButtonGotIt: null,
            HeaderConnectToServer: null
        },
        {
            lang: "cs",
            LabelServerHost: "Adresa serveru",
            LabelServerHostHelp: "192.168.1.100:8096 nebo https://example.com",
            Connect: "Připojit",
            HeaderConnectionFailure: "Chyba připojení",
            MessageUnableToConnectToServer: "K vybranému serveru se teď nelze připojit. Ujistěte se, že běží, a zkuste to znovu.",
            ButtonGotIt: "Rozumím",
            HeaderConnectToServer: "Připojit k serveru"
        },
        {
            lang: "cy",
            LabelServerHost: "Cyfeiriad y Gweinydd",
            LabelServerHostHelp: "192.168.1.100:8096 neu https://example.com",
            Connect: "Cysylltu",
            HeaderConnectionFailure: "Methiant Cysylltu",
            MessageUnableToConnectToServer: "Ni allwn gysylltu â'r gweinydd a ddewiswyd ar hyn o bryd. Gwnewch yn siŵr ei fod yn rhedeg a rhowch gynnig arall arni.",
            ButtonGotIt: "Deall",
            HeaderConnectToServer: "Cysylltu â Gweinydd"
        },
        {
            lang: "da",
            LabelServerHost: "Serveradresse",
            LabelServerHostHelp: "192.168.1.100:8096 eller https://example.com",
            Connect: "Forbind",
            HeaderConnectionFailure: "Forbindelsesfejl",
            MessageUnableToConnectToServer: "Vi kan ikke oprette forbindelse til den valgte server lige nu. Kontrollér, at den kører, og prøv igen.",
            ButtonGotIt: "Forstået",
            HeaderConnectToServer: "Forbind til server"
        },
        {
            lang: "de",
            LabelServerHost: "Serveradresse",
            LabelServerHostHelp: "192.168.1.100:8096 oder https://example.com",
            Connect: "Verbinden",
            HeaderConnectionFailure: "Verbindungsfehler",
            MessageUnableToConnectToServer: "Wir können gerade keine Verbindung zum ausgewählten Server herstellen. Bitte stelle sicher, dass er läuft, und versuche es erneut.",
            ButtonGotIt: "Verstanden",
            HeaderConnectToServer: "Mit Server verbinden"
        },
        {
            lang: "el",
            LabelServerHost: "Διεύθυνση διακομιστή",
            LabelServerHostHelp: "192.168.1.100:8096 ή https://example.com",
            Connect: "Σύνδεση",
            HeaderConnectionFailure: "Αποτυχία σύνδεσης",
            MessageUnableToConnectToServer: "Δεν είναι δυνατή η σύνδεση με τον επιλεγμένο διακομιστή αυτή τη στιγμή. Βεβαιωθείτε ότι λειτουργεί και δοκιμάστε ξανά.",
            ButtonGotIt: "Κατάλαβα",
            HeaderConnectToServer: "Σύνδεση με διακομιστή"
        },
        {
            lang: "en-gb",
            LabelServerHost: "Server Address",
            LabelServerHostHelp: "192.168.1.100:8096 or https://example.com",
            Connect: "Connect",
            HeaderConnectionFailure: "Connection Failure",
            MessageUnableToConnectToServer: "We're unable to connect to the selected server right now. Please ensure it is running and try again.",
            ButtonGotIt: "Got It",
            HeaderConnectToServer: "Connect to Server"
        },
        {
            lang: "en-us",
            LabelServerHost: "Server Address",
            LabelServerHostHelp: "192.168.1.100:8096 or https://example.com",
            Connect: "Connect",
            HeaderConnectionFailure: "Connection Failure",
            MessageUnableToConnectToServer: "We're unable to connect to the selected server right now. Please ensure it is running and try again.",
            ButtonGotIt: "Got It",
            HeaderConnectToServer: "Connect to Server"
        },
        {
            lang: "eo",
            LabelServerHost: "Adreso de servilo",
            LabelServerHostHelp: "192.168.1.100:8096 aŭ https://example.com",
            Connect: "Konekti",
            HeaderConnectionFailure: "Konekto malsukcesis",
            MessageUnableToConnectToServer: "Ni nun ne povas konektiĝi al la elektita servilo. Bonvolu certigi, ke ĝi funkcias, kaj reprovi.",
            ButtonGotIt: "Komprenite",
            HeaderConnectToServer: "Konekti al servilo"
        },
        {
            lang: "es-ar",
            LabelServerHost: "Dirección del servidor",
            LabelServerHostHelp: "192.168.1.100:8096 o https://example.com",
            Connect: "Conectar",
            HeaderConnectionFailure: "Error de conexión",
            MessageUnableToConnectToServer: "No podemos conectarnos al servidor seleccionado en este momento. Asegurate de que esté funcionando y volvé a intentarlo.",
            ButtonGotIt: "Entendido",
            HeaderConnectToServer: "Conectar al servidor"
        },
        {
            lang: "es-mx",
            LabelServerHost: "Dirección del servidor",
            LabelServerHostHelp: "192.168.1.100:8096 o https://example.com",
            Connect: "Conectar",
            HeaderConnectionFailure: "Error de conexión",
            MessageUnableToConnectToServer: "No podemos conectarnos al servidor seleccionado en este momento. Asegúrate de que esté funcionando e inténtalo de nuevo.",
            ButtonGotIt: "Entendido",
            HeaderConnectToServer: "Conectar al servidor"
        },
        {
            lang: "es",
            LabelServerHost: "Dirección del servidor",
            LabelServerHostHelp: "192.168.1.100:8096 o https://example.com",
            Connect: "Conectar",
            HeaderConnectionFailure: "Error de conexión",
            MessageUnableToConnectToServer: "No podemos conectarnos al servidor seleccionado en este momento. Asegúrate de que esté en funcionamiento e inténtalo de nuevo.",
            ButtonGotIt: "Entendido",
            HeaderConnectToServer: "Conectar al servidor"
        },
        {
            lang: "es_419",
            LabelServerHost: "Dirección del servidor",
            LabelServerHostHelp: "192.168.1.100:8096 o https://example.com",
            Connect: "Conectar",
            HeaderConnectionFailure: "Error de conexión",
            MessageUnableToConnectToServer: "No podemos conectarnos al servidor seleccionado en este momento. Asegúrate de que esté funcionando e inténtalo de nuevo.",
            ButtonGotIt: "Entendido",
            HeaderConnectToServer: "Conectar al servidor"
        },
        {
            lang: "es_DO",
            LabelServerHost: "Dirección del servidor",
            LabelServerHostHelp: "192.168.1.100:8096 o https://example.com",
            Connect: "Conectar",
            HeaderConnectionFailure: "Error de conexión",
            MessageUnableToConnectToServer: "No podemos conectarnos al servidor seleccionado en este momento. Asegúrate de que esté funcionando e inténtalo de nuevo.",
            ButtonGotIt: "Entendido",
            HeaderConnectToServer: "Conectar al servidor"
        },
        {
            lang: "et",
            LabelServerHost: "Serveri aadress",
            LabelServerHostHelp: "192.168.1.100:8096 või https://example.com",
            Connect: "Ühenda",
            HeaderConnectionFailure: "Ühendus ebaõnnestus",
            MessageUnableToConnectToServer: "Valitud serveriga ei saa praegu ühendust. Veendu, et see töötab, ja proovi uuesti.",
            ButtonGotIt: "Selge",
            HeaderConnectToServer: "Ühenda serveriga"
        },
        {
            lang: "eu",
            LabelServerHost: "Zerbitzariaren helbidea",
            LabelServerHostHelp: "192.168.1.100:8096 edo https://example.com",
            Connect: "Konektatu",
            HeaderConnectionFailure: "Konexio-errorea",
            MessageUnableToConnectToServer: "Ezin gara une honetan hautatutako zerbitzarira konektatu. Ziurtatu martxan dagoela eta saiatu berriro.",
            ButtonGotIt: "Ulertuta",
            HeaderConnectToServer: "Konektatu zerbitzarira"
        },
        {
            lang: "fa",
            LabelServerHost: "نشانی سرور",
            LabelServerHostHelp: "192.168.1.100:8096 یا https://example.com",
            Connect: "اتصال",
            HeaderConnectionFailure: "اتصال ناموفق بود",
            MessageUnableToConnectToServer: "در حال حاضر نمی‌توانیم به سرور انتخاب‌شده متصل شویم. لطفاً مطمئن شوید که در حال اجراست و دوباره تلاش کنید.",
            ButtonGotIt: "متوجه شدم",
            HeaderConnectToServer: "اتصال به سرور"
        },
        {
            lang: "fi",
            LabelServerHost: "Palvelimen osoite",
            LabelServerHostHelp: "192.168.1.100:8096 tai https://example.com",
            Connect: "Yhdistä",
            HeaderConnectionFailure: "Yhteysvirhe",
            MessageUnableToConnectToServer: "Valittuun palvelimeen ei juuri nyt saada yhteyttä. Varmista, että se on käynnissä, ja yritä uudelleen.",
            ButtonGotIt: "Selvä",
            HeaderConnectToServer: "Yhdistä palvelimeen"
        },
        {
            lang: "fil",
            LabelServerHost: "Address ng Server",
            LabelServerHostHelp: "192.168.1.100:8096 o https://example.com",
            Connect: "Kumonekta",
            HeaderConnectionFailure: "Nabigo ang Koneksyon",
            MessageUnableToConnectToServer: "Hindi kami makakonekta sa napiling server ngayon. Pakitiyak na tumatakbo ito at subukang muli.",
            ButtonGotIt: "Sige",
            HeaderConnectToServer: "Kumonekta sa Server"
        },
        {
            lang: "fo",
            LabelServerHost: "Ambætaraadressa",
            LabelServerHostHelp: "192.168.1.100:8096 ella https://example.com",
            Connect: "Knýt í samband",
            HeaderConnectionFailure: "Samband miseydnaðist",
            MessageUnableToConnectToServer: "Vit fáa ikki samband við valda ambætaran júst nú. Tryggja tær, at hann koyrir, og royn aftur.",
            ButtonGotIt: "Skilt",
            HeaderConnectToServer: "Knýt í samband við ambætara"
        },
        {
            lang: "fr-ca",
            LabelServerHost: "Adresse du serveur",
            LabelServerHostHelp: "192.168.1.100:8096 ou https://example.com",
            Connect: "Se connecter",
            HeaderConnectionFailure: "Échec de la connexion",
            MessageUnableToConnectToServer: "Nous ne pouvons pas nous connecter au serveur sélectionné pour le moment. Veuillez vous assurer qu'il est en marche et réessayer.",
            ButtonGotIt: "Compris",
            HeaderConnectToServer: "Se connecter au serveur"
        },
        {
            lang: "fr",
            LabelServerHost: "Adresse du serveur",
            LabelServerHostHelp: "192.168.1.100:8096 ou https://example.com",
            Connect: "Se connecter",
            HeaderConnectionFailure: "Échec de la connexion",
            MessageUnableToConnectToServer: "Nous ne parvenons pas à nous connecter au serveur sélectionné pour le moment. Vérifiez qu'il est bien démarré et réessayez.",
            ButtonGotIt: "Compris",
            HeaderConnectToServer: "Se connecter au serveur"
        },
        {
            lang: "ga",
            LabelServerHost: "Seoladh an Fhreastalaí",
            LabelServerHostHelp: "192.168.1.100:8096 nó https://example.com",
            Connect: "Ceangail",
            HeaderConnectionFailure: "Teip Cheangail",
            MessageUnableToConnectToServer: "Ní féidir linn ceangal leis an bhfreastalaí roghnaithe faoi láthair. Cinntigh go bhfuil sé ag rith agus bain triail eile as.",
            ButtonGotIt: "Tuigim",
            HeaderConnectToServer: "Ceangail le Freastalaí"
        },
        {
            lang: "gl",
            LabelServerHost: "Enderezo do servidor",
            LabelServerHostHelp: "192.168.1.100:8096 ou https://example.com",
            Connect: "Conectar",
            HeaderConnectionFailure: "Erro de conexión",
            MessageUnableToConnectToServer: "Agora mesmo non podemos conectar co servidor seleccionado. Asegúrate de que estea en funcionamento e téntao de novo.",
            ButtonGotIt: "Entendido",
            HeaderConnectToServer: "Conectar ao servidor"
        },
        {
            lang: "gsw",
            LabelServerHost: "Serveradrässe",
            LabelServerHostHelp: "192.168.1.100:8096 oder https://example.com",
            Connect: "Verbinde",
            HeaderConnectionFailure: "Verbindigsfähler",
            MessageUnableToConnectToServer: "Mir chönd grad kei Verbindig zum usgwählte Server herstelle. Bitte lueg, dass er lauft, und probiers nomal.",
            ButtonGotIt: "Verstande",
            HeaderConnectToServer: "Mit Server verbinde"
        },
        {
            lang: "gu",
            LabelServerHost: "સર્વર સરનામું",
            LabelServerHostHelp: "192.168.1.100:8096 અથવા https://example.com",
            Connect: "કનેક્ટ કરો",
            HeaderConnectionFailure: "કનેક્શન નિષ્ફળ",
            MessageUnableToConnectToServer: "અમે અત્યારે પસંદ કરેલા સર્વર સાથે કનેક્ટ કરી શકતા નથી. કૃપા કરીને ખાતરી કરો કે તે ચાલુ છે અને ફરી પ્રયાસ કરો.",
            ButtonGotIt: "સમજાયું",
            HeaderConnectToServer: "સર્વર સાથે કનેક્ટ કરો"
        },
        {
            lang: "he",
            LabelServerHost: "כתובת השרת",
            LabelServerHostHelp: "192.168.1.100:8096 או https://example.com",
            Connect: "התחברות",
            HeaderConnectionFailure: "החיבור נכשל",
            MessageUnableToConnectToServer: "לא ניתן להתחבר לשרת שנבחר כרגע. נא לוודא שהוא פועל ולנסות שוב.",
            ButtonGotIt: "הבנתי",
            HeaderConnectToServer: "התחברות לשרת"
        },
        {
            lang: "hi-in",
            LabelServerHost: "सर्वर पता",
            LabelServerHostHelp: "192.168.1.100:8096 या https://example.com",
            Connect: "कनेक्ट करें",
            HeaderConnectionFailure: "कनेक्शन विफल",
            MessageUnableToConnectToServer: "हम अभी चयनित सर्वर से कनेक्ट नहीं कर पा रहे हैं। कृपया सुनिश्चित करें कि वह चल रहा है और फिर से प्रयास करें।",
            ButtonGotIt: "समझ गया",
            HeaderConnectToServer: "सर्वर से कनेक्ट करें"
        },
        {
            lang: "hr",
            LabelServerHost: "Adresa poslužitelja",
            LabelServerHostHelp: "192.168.1.100:8096 ili https://example.com",
            Connect: "Poveži",
            HeaderConnectionFailure: "Neuspješno povezivanje",
            MessageUnableToConnectToServer: "Trenutačno se ne možemo povezati s odabranim poslužiteljem. Provjerite radi li i pokušajte ponovno.",
            ButtonGotIt: "Razumijem",
            HeaderConnectToServer: "Poveži se s poslužiteljem"
        },
        {
            lang: "hu",
            LabelServerHost: "Szerver címe",
            LabelServerHostHelp: "192.168.1.100:8096 vagy https://example.com",
            Connect: "Csatlakozás",
            HeaderConnectionFailure: "Sikertelen kapcsolódás",
            MessageUnableToConnectToServer: "Jelenleg nem tudunk csatlakozni a kiválasztott szerverhez. Győződj meg róla, hogy fut, és próbáld újra.",
            ButtonGotIt: "Értem",
            HeaderConnectToServer: "Csatlakozás szerverhez"
        },
        {
            lang: "hy",
            LabelServerHost: "Սերվերի հասցե",
            LabelServerHostHelp: "192.168.1.100:8096 կամ https://example.com",
            Connect: "Միանալ",
            HeaderConnectionFailure: "Միացման սխալ",
            MessageUnableToConnectToServer: "Այս պահին հնարավոր չէ միանալ ընտրված սերվերին։ Համոզվեք, որ այն աշխատում է, և նորից փորձեք։",
            ButtonGotIt: "Հասկանալի է",
            HeaderConnectToServer: "Միանալ սերվերին"
        },
        {
            lang: "id",
            LabelServerHost: "Alamat Server",
            LabelServerHostHelp: "192.168.1.100:8096 atau https://example.com",
            Connect: "Hubungkan",
            HeaderConnectionFailure: "Koneksi Gagal",
            MessageUnableToConnectToServer: "Kami tidak dapat terhubung ke server yang dipilih saat ini. Pastikan server sedang berjalan lalu coba lagi.",
            ButtonGotIt: "Mengerti",
            HeaderConnectToServer: "Hubungkan ke Server"
        },
        {
            lang: "is-is",
            LabelServerHost: "Netfang þjóns",
            LabelServerHostHelp: "192.168.1.100:8096 eða https://example.com",
            Connect: "Tengjast",
            HeaderConnectionFailure: "Tenging mistókst",
            MessageUnableToConnectToServer: "Ekki tókst að tengjast völdum þjóni í augnablikinu. Gakktu úr skugga um að hann sé í gangi og reyndu aftur.",
            ButtonGotIt: "Skilið",
            HeaderConnectToServer: "Tengjast þjóni"
        },
        {
            lang: "it",
            LabelServerHost: "Indirizzo del server",
            LabelServerHostHelp: "192.168.1.100:8096 oppure https://example.com",
            Connect: "Connetti",
            HeaderConnectionFailure: "Connessione non riuscita",
            MessageUnableToConnectToServer: "Al momento non è possibile connettersi al server selezionato. Assicurati che sia in esecuzione e riprova.",
            ButtonGotIt: "Ho capito",
            HeaderConnectToServer: "Connettiti al server"
        },
        {
            lang: "ja",
            LabelServerHost: "サーバーアドレス",
            LabelServerHostHelp: "192.168.1.100:8096 または https://example.com",
            Connect: "接続",
            HeaderConnectionFailure: "接続エラー",
            MessageUnableToConnectToServer: "選択したサーバーに現在接続できません。サーバーが起動していることを確認してから、もう一度お試しください。",
            ButtonGotIt: "了解",
            HeaderConnectToServer: "サーバーに接続"
        },
        {
            lang: "jbo",
            LabelServerHost: null,
            LabelServerHostHelp: null,
            Connect: null,
            HeaderConnectionFailure: null,
            MessageUnableToConnectToServer: null,
            ButtonGotIt: null,
            HeaderConnectToServer: null
        },
        {
            lang: "ka",
            LabelServerHost: "სერვერის მისამართი",
            LabelServerHostHelp: "192.168.1.100:8096 ან https://example.com",
            Connect: "დაკავშირება",
            HeaderConnectionFailure: "კავშირი ვერ მოხერხდა",
            MessageUnableToConnectToServer: "ამჟამად არჩეულ სერვერთან დაკავშირება ვერ ხერხდება. დარწმუნდით, რომ ის მუშაობს, და სცადეთ ხელახლა.",
            ButtonGotIt: "გასაგებია",
            HeaderConnectToServer: "სერვერთან დაკავშირება"
        },
        {
            lang: "kab",
            LabelServerHost: "Tansa n uqeddac",
            LabelServerHostHelp: "192.168.1.100:8096 neɣ https://example.com",
            Connect: "Qqen",
            HeaderConnectionFailure: "Tuccḍa n tuqqna",
            MessageUnableToConnectToServer: null,
            ButtonGotIt: "Fehmeɣ",
            HeaderConnectToServer: "Qqen ɣer uqeddac"
        },
        {
            lang: "kk",
            LabelServerHost: "Сервер мекенжайы",
            LabelServerHostHelp: "192.168.1.100:8096 немесе https://example.com",
            Connect: "Қосылу",
            HeaderConnectionFailure: "Қосылу сәтсіз аяқталды",
            MessageUnableToConnectToServer: "Қазір таңдалған серверге қосылу мүмкін емес. Оның жұмыс істеп тұрғанына көз жеткізіп, қайталап көріңіз.",
            ButtonGotIt: "Түсінікті",
            HeaderConnectToServer: "Серверге қосылу"
        },
        {
            lang: "kn",
            LabelServerHost: "ಸರ್ವರ್ ವಿಳಾಸ",
            LabelServerHostHelp: "192.168.1.100:8096 ಅಥವಾ https://example.com",
            Connect: "ಸಂಪರ್ಕಿಸಿ",
            HeaderConnectionFailure: "ಸಂಪರ್ಕ ವಿಫಲವಾಗಿದೆ",
            MessageUnableToConnectToServer: "ಆಯ್ಕೆಮಾಡಿದ ಸರ್ವರ್‌ಗೆ ಈಗ ಸಂಪರ್ಕಿಸಲು ಸಾಧ್ಯವಾಗುತ್ತಿಲ್ಲ. ಅದು ಚಾಲನೆಯಲ್ಲಿದೆಯೇ ಎಂದು ಖಚಿತಪಡಿಸಿಕೊಂಡು ಮತ್ತೆ ಪ್ರಯತ್ನಿಸಿ.",
            ButtonGotIt: "ಅರ್ಥವಾಯಿತು",
            HeaderConnectToServer: "ಸರ್ವರ್‌ಗೆ ಸಂಪರ್ಕಿಸಿ"
        },
        {
            lang: "ko",
            LabelServerHost: "서버 주소",
            LabelServerHostHelp: "192.168.1.100:8096 또는 https://example.com",
            Connect: "연결",
            HeaderConnectionFailure: "연결 실패",
            MessageUnableToConnectToServer: "지금은 선택한 서버에 연결할 수 없습니다. 서버가 실행 중인지 확인한 후 다시 시도하세요.",
            ButtonGotIt: "확인",
            HeaderConnectToServer: "서버에 연결"
        },
        {
            lang: "kw",
            LabelServerHost: null,
            LabelServerHostHelp: null,
            Connect: null,
            HeaderConnectionFailure: null,
            MessageUnableToConnectToServer: null,
            ButtonGotIt: null,
            HeaderConnectToServer: null
        },
        {
            lang: "ky",
            LabelServerHost: "Сервердин дареги",
            LabelServerHostHelp: "192.168.1.100:8096 же https://example.com",
            Connect: "Туташуу",
            HeaderConnectionFailure: "Туташуу ишке ашкан жок",
            MessageUnableToConnectToServer: "Азыр тандалган серверге туташуу мүмкүн эмес. Анын иштеп жатканын текшерип, кайра аракет кылыңыз.",
            ButtonGotIt: "Түшүнүктүү",
            HeaderConnectToServer: "Серверге туташуу"
        },
        {
            lang: "lt-lt",
            LabelServerHost: "Serverio adresas",
            LabelServerHostHelp: "192.168.1.100:8096 arba https://example.com",
            Connect: "Prisijungti",
            HeaderConnectionFailure: "Nepavyko prisijungti",
            MessageUnableToConnectToServer: "Šiuo metu nepavyksta prisijungti prie pasirinkto serverio. Įsitikinkite, kad jis veikia, ir bandykite dar kartą.",
            ButtonGotIt: "Supratau",
            HeaderConnectToServer: "Prisijungti prie serverio"
        },
        {
            lang: "lv",
            LabelServerHost: "Servera adrese",
            LabelServerHostHelp: "192.168.1.100:8096 vai https://example.com",
            Connect: "Savienot",
            HeaderConnectionFailure: "Savienojuma kļūme",
            MessageUnableToConnectToServer: "Pašlaik nevaram izveidot savienojumu ar izvēlēto serveri. Lūdzu, pārliecinieties, ka tas darbojas, un mēģiniet vēlreiz.",
            ButtonGotIt: "Skaidrs",
            HeaderConnectToServer: "Savienot ar serveri"
        },
        {
            lang: "mg",
            LabelServerHost: "Adiresin'ny mpizara",
            LabelServerHostHelp: "192.168.1.100:8096 na https://example.com",
            Connect: "Hifandray",
            HeaderConnectionFailure: "Tsy nahomby ny fifandraisana",
            MessageUnableToConnectToServer: "Tsy afaka mifandray amin'ny mpizara voafidy isika amin'izao fotoana izao. Azafady, hamarino fa mandeha izy ary andramo indray.",
            ButtonGotIt: "Azoko",
            HeaderConnectToServer: "Hifandray amin'ny mpizara"
        },
        {
            lang: "mk",
            LabelServerHost: "Адреса на серверот",
            LabelServerHostHelp: "192.168.1.100:8096 или https://example.com",
            Connect: "Поврзи",
            HeaderConnectionFailure: "Неуспешно поврзување",
            MessageUnableToConnectToServer: "Моментално не можеме да се поврземе со избраниот сервер. Проверете дали работи и обидете се повторно.",
            ButtonGotIt: "Разбрав",
            HeaderConnectToServer: "Поврзи се со сервер"
        },
        {
            lang: "ml",
            LabelServerHost: "സെർവർ വിലാസം",
            LabelServerHostHelp: "192.168.1.100:8096 അല്ലെങ്കിൽ https://example.com",
            Connect: "കണക്റ്റ് ചെയ്യുക",
            HeaderConnectionFailure: "കണക്ഷൻ പരാജയപ്പെട്ടു",
            MessageUnableToConnectToServer: "തിരഞ്ഞെടുത്ത സെർവറിലേക്ക് ഇപ്പോൾ കണക്റ്റ് ചെയ്യാനാകുന്നില്ല. അത് പ്രവർത്തിക്കുന്നുണ്ടെന്ന് ഉറപ്പാക്കി വീണ്ടും ശ്രമിക്കുക.",
            ButtonGotIt: "മനസ്സിലായി",
            HeaderConnectToServer: "സെർവറിലേക്ക് കണക്റ്റ് ചെയ്യുക"
        },
        {
            lang: "mn",
            LabelServerHost: "Серверийн хаяг",
            LabelServerHostHelp: "192.168.1.100:8096 эсвэл https://example.com",
            Connect: "Холбогдох",
            HeaderConnectionFailure: "Холболт амжилтгүй",
            MessageUnableToConnectToServer: "Одоогоор сонгосон сервертэй холбогдох боломжгүй байна. Сервер ажиллаж байгаа эсэхийг шалгаад дахин оролдоно уу.",
            ButtonGotIt: "Ойлголоо",
            HeaderConnectToServer: "Сервертэй холбогдох"
        },
        {
            lang: "mr",
            LabelServerHost: "सर्व्हर पत्ता",
            LabelServerHostHelp: "192.168.1.100:8096 किंवा https://example.com",
            Connect: "कनेक्ट करा",
            HeaderConnectionFailure: "कनेक्शन अयशस्वी",
            MessageUnableToConnectToServer: "आम्ही सध्या निवडलेल्या सर्व्हरशी कनेक्ट करू शकत नाही. कृपया तो चालू असल्याची खात्री करा आणि पुन्हा प्रयत्न करा.",
            ButtonGotIt: "समजले",
            HeaderConnectToServer: "सर्व्हरशी कनेक्ट करा"
        },
        {
            lang: "ms",
            LabelServerHost: "Alamat Pelayan",
            LabelServerHostHelp: "192.168.1.100:8096 atau https://example.com",
            Connect: "Sambung",
            HeaderConnectionFailure: "Sambungan Gagal",
            MessageUnableToConnectToServer: "Kami tidak dapat menyambung ke pelayan yang dipilih buat masa ini. Sila pastikan ia sedang berjalan dan cuba lagi.",
            ButtonGotIt: "Faham",
            HeaderConnectToServer: "Sambung ke Pelayan"
        },
        {
            lang: "mt",
            LabelServerHost: "Indirizz tas-Server",
            LabelServerHostHelp: "192.168.1.100:8096 jew https://example.com",
            Connect: "Qabbad",
            HeaderConnectionFailure: "Konnessjoni Falliet",
            MessageUnableToConnectToServer: "Bħalissa ma nistgħux nikkonnettjaw mas-server magħżul. Jekk jogħġbok kun żgur li qed jaħdem u erġa' pprova.",
            ButtonGotIt: "Fhimt",
            HeaderConnectToServer: "Qabbad mas-Server"
        },
        {
            lang: "my",
            LabelServerHost: "ဆာဗာလိပ်စာ",
            LabelServerHostHelp: "192.168.1.100:8096 သို့မဟုတ် https://example.com",
            Connect: "ချိတ်ဆက်ရန်",
            HeaderConnectionFailure: "ချိတ်ဆက်မှု မအောင်မြင်ပါ",
            MessageUnableToConnectToServer: "ရွေးချယ်ထားသော ဆာဗာသို့ ယခု ချိတ်ဆက်၍ မရပါ။ ၎င်း အလုပ်လုပ်နေကြောင်း သေချာစေပြီး ထပ်စမ်းကြည့်ပါ။",
            ButtonGotIt: "နားလည်ပါပြီ",
            HeaderConnectToServer: "ဆာဗာသို့ ချိတ်ဆက်ရန်"
        },
        {
            lang: "nb",
            LabelServerHost: "Serveradresse",
            LabelServerHostHelp: "192.168.1.100:8096 eller https://example.com",
            Connect: "Koble til",
            HeaderConnectionFailure: "Tilkoblingsfeil",
            MessageUnableToConnectToServer: "Vi får ikke koblet til den valgte serveren akkurat nå. Kontroller at den kjører, og prøv igjen.",
            ButtonGotIt: "Skjønner",
            HeaderConnectToServer: "Koble til server"
        },
        {
            lang: "ne",
            LabelServerHost: "सर्भर ठेगाना",
            LabelServerHostHelp: "192.168.1.100:8096 वा https://example.com",
            Connect: "जडान गर्नुहोस्",
            HeaderConnectionFailure: "जडान असफल",
            MessageUnableToConnectToServer: "हामी अहिले चयन गरिएको सर्भरमा जडान गर्न सकिरहेका छैनौं। कृपया यो चलिरहेको सुनिश्चित गर्नुहोस् र फेरि प्रयास गर्नुहोस्।",
            ButtonGotIt: "बुझें",
            HeaderConnectToServer: "सर्भरमा जडान गर्नुहोस्"
        },
        {
            lang: "nl",
            LabelServerHost: "Serveradres",
            LabelServerHostHelp: "192.168.1.100:8096 of https://example.com",
            Connect: "Verbinden",
            HeaderConnectionFailure: "Verbinding mislukt",
            MessageUnableToConnectToServer: "We kunnen op dit moment geen verbinding maken met de geselecteerde server. Controleer of deze actief is en probeer het opnieuw.",
            ButtonGotIt: "Begrepen",
            HeaderConnectToServer: "Verbinden met server"
        },
        {
            lang: "nn",
            LabelServerHost: "Tenaradresse",
            LabelServerHostHelp: "192.168.1.100:8096 eller https://example.com",
            Connect: "Kopla til",
            HeaderConnectionFailure: "Tilkoplingsfeil",
            MessageUnableToConnectToServer: "Vi får ikkje kopla til den valde tenaren akkurat no. Kontroller at han køyrer, og prøv igjen.",
            ButtonGotIt: "Skjønar",
            HeaderConnectToServer: "Kopla til tenar"
        },
        {
            lang: "pa",
            LabelServerHost: "ਸਰਵਰ ਪਤਾ",
            LabelServerHostHelp: "192.168.1.100:8096 ਜਾਂ https://example.com",
            Connect: "ਕਨੈਕਟ ਕਰੋ",
            HeaderConnectionFailure: "ਕਨੈਕਸ਼ਨ ਅਸਫਲ",
            MessageUnableToConnectToServer: "ਅਸੀਂ ਇਸ ਵੇਲੇ ਚੁਣੇ ਗਏ ਸਰਵਰ ਨਾਲ ਕਨੈਕਟ ਨਹੀਂ ਕਰ ਸਕਦੇ। ਕਿਰਪਾ ਕਰਕੇ ਯਕੀਨੀ ਬਣਾਓ ਕਿ ਇਹ ਚੱਲ ਰਿਹਾ ਹੈ ਅਤੇ ਦੁਬਾਰਾ ਕੋਸ਼ਿਸ਼ ਕਰੋ।",
            ButtonGotIt: "ਸਮਝ ਗਿਆ",
            HeaderConnectToServer: "ਸਰਵਰ ਨਾਲ ਕਨੈਕਟ ਕਰੋ"
        },
        {
            lang: "pl",
            LabelServerHost: "Adres serwera",
            LabelServerHostHelp: "192.168.1.100:8096 lub https://example.com",
            Connect: "Połącz",
            HeaderConnectionFailure: "Błąd połączenia",
            MessageUnableToConnectToServer: "Nie możemy teraz połączyć się z wybranym serwerem. Upewnij się, że jest uruchomiony, i spróbuj ponownie.",
            ButtonGotIt: "Rozumiem",
            HeaderConnectToServer: "Połącz z serwerem"
        },
        {
            lang: "pr",
            LabelServerHost: "Port o' Call",
            LabelServerHostHelp: "192.168.1.100:8096 or https://example.com",
            Connect: "Set Sail",
            HeaderConnectionFailure: "Shipwrecked!",
            MessageUnableToConnectToServer: "Arr, we can't reach yer chosen port right now. Make sure she be afloat an' try again, matey.",
            ButtonGotIt: "Aye Aye",
            HeaderConnectToServer: "Set Sail fer a Port"
        },
        {
            lang: "pt-br",
            LabelServerHost: "Endereço do servidor",
            LabelServerHostHelp: "192.168.1.100:8096 ou https://example.com",
            Connect: "Conectar",
            HeaderConnectionFailure: "Falha na conexão",
            MessageUnableToConnectToServer: "Não foi possível conectar ao servidor selecionado agora. Verifique se ele está em execução e tente novamente.",
            ButtonGotIt: "Entendi",
            HeaderConnectToServer: "Conectar ao servidor"
        },
        {
            lang: "pt-pt",
            LabelServerHost: "Endereço do servidor",
            LabelServerHostHelp: "192.168.1.100:8096 ou https://example.com",
            Connect: "Ligar",
            HeaderConnectionFailure: "Falha na ligação",
            MessageUnableToConnectToServer: "De momento não é possível ligar ao servidor selecionado. Certifique-se de que está em execução e tente novamente.",
            ButtonGotIt: "Percebi",
            HeaderConnectToServer: "Ligar ao servidor"
        },
        {
            lang: "pt",
            LabelServerHost: "Endereço do servidor",
            LabelServerHostHelp: "192.168.1.100:8096 ou https://example.com",
            Connect: "Ligar",
            HeaderConnectionFailure: "Falha na ligação",
            MessageUnableToConnectToServer: "De momento não é possível ligar ao servidor selecionado. Certifique-se de que está em execução e tente novamente.",
            ButtonGotIt: "Percebi",
            HeaderConnectToServer: "Ligar ao servidor"
        },
        {
            lang: "ro",
            LabelServerHost: "Adresa serverului",
            LabelServerHostHelp: "192.168.1.100:8096 sau https://example.com",
            Connect: "Conectare",
            HeaderConnectionFailure: "Conectare eșuată",
            MessageUnableToConnectToServer: "Nu ne putem conecta acum la serverul selectat. Asigură-te că rulează și încearcă din nou.",
            ButtonGotIt: "Am înțeles",
            HeaderConnectToServer: "Conectare la server"
        },
        {
            lang: "ru",
            LabelServerHost: "Адрес сервера",
            LabelServerHostHelp: "192.168.1.100:8096 или https://example.com",
            Connect: "Подключиться",
            HeaderConnectionFailure: "Ошибка подключения",
            MessageUnableToConnectToServer: "Сейчас не удаётся подключиться к выбранному серверу. Убедитесь, что он запущен, и повторите попытку.",
            ButtonGotIt: "Понятно",
            HeaderConnectToServer: "Подключение к серверу"
        },
        {
            lang: "si",
            LabelServerHost: "සේවාදායක ලිපිනය",
            LabelServerHostHelp: "192.168.1.100:8096 හෝ https://example.com",
            Connect: "සම්බන්ධ වන්න",
            HeaderConnectionFailure: "සම්බන්ධතාව අසාර්ථකයි",
            MessageUnableToConnectToServer: "තෝරාගත් සේවාදායකයට දැන් සම්බන්ධ විය නොහැක. කරුණාකර එය ක්‍රියාත්මක වන බව තහවුරු කර නැවත උත්සාහ කරන්න.",
            ButtonGotIt: "තේරුණා",
            HeaderConnectToServer: "සේවාදායකයට සම්බන්ධ වන්න"
        },
        {
            lang: "sk",
            LabelServerHost: "Adresa servera",
            LabelServerHostHelp: "192.168.1.100:8096 alebo https://example.com",
            Connect: "Pripojiť",
            HeaderConnectionFailure: "Chyba pripojenia",
            MessageUnableToConnectToServer: "K vybranému serveru sa momentálne nedá pripojiť. Uistite sa, že beží, a skúste to znova.",
            ButtonGotIt: "Rozumiem",
            HeaderConnectToServer: "Pripojiť k serveru"
        },
        {
            lang: "sl-si",
            LabelServerHost: "Naslov strežnika",
            LabelServerHostHelp: "192.168.1.100:8096 ali https://example.com",
            Connect: "Poveži",
            HeaderConnectionFailure: "Povezava ni uspela",
            MessageUnableToConnectToServer: "Z izbranim strežnikom se trenutno ne moremo povezati. Prepričajte se, da deluje, in poskusite znova.",
            ButtonGotIt: "Razumem",
            HeaderConnectToServer: "Poveži se s strežnikom"
        },
        {
            lang: "so",
            LabelServerHost: "Cinwaanka Server-ka",
            LabelServerHostHelp: "192.168.1.100:8096 ama https://example.com",
            Connect: "Ku xidh",
            HeaderConnectionFailure: "Xiriirku wuu fashilmay",
            MessageUnableToConnectToServer: "Hadda kuma xidhmi karno server-ka la doortay. Fadlan hubi inuu shaqaynayo oo isku day mar kale.",
            ButtonGotIt: "Waan fahmay",
            HeaderConnectToServer: "Ku xidh Server"
        },
        {
            lang: "sq",
            LabelServerHost: "Adresa e serverit",
            LabelServerHostHelp: "192.168.1.100:8096 ose https://example.com",
            Connect: "Lidhu",
            HeaderConnectionFailure: "Lidhja dështoi",
            MessageUnableToConnectToServer: "Për momentin nuk mund të lidhemi me serverin e zgjedhur. Sigurohuni që është në punë dhe provoni përsëri.",
            ButtonGotIt: "E kuptova",
            HeaderConnectToServer: "Lidhu me serverin"
        },
        {
            lang: "sr",
            LabelServerHost: "Адреса сервера",
            LabelServerHostHelp: "192.168.1.100:8096 или https://example.com",
            Connect: "Повежи се",
            HeaderConnectionFailure: "Неуспешно повезивање",
            MessageUnableToConnectToServer: "Тренутно не можемо да се повежемо са изабраним сервером. Проверите да ли ради и покушајте поново.",
            ButtonGotIt: "Разумем",
            HeaderConnectToServer: "Повежи се са сервером"
        },
        {
            lang: "sv",
            LabelServerHost: "Serveradress",
            LabelServerHostHelp: "192.168.1.100:8096 eller https://example.com",
            Connect: "Anslut",
            HeaderConnectionFailure: "Anslutningsfel",
            MessageUnableToConnectToServer: "Vi kan inte ansluta till den valda servern just nu. Kontrollera att den är igång och försök igen.",
            ButtonGotIt: "Uppfattat",
            HeaderConnectToServer: "Anslut till server"
        },
        {
            lang: "ta",
            LabelServerHost: "சேவையக முகவரி",
            LabelServerHostHelp: "192.168.1.100:8096 அல்லது https://example.com",
            Connect: "இணை",
            HeaderConnectionFailure: "இணைப்பு தோல்வி",
            MessageUnableToConnectToServer: "தேர்ந்தெடுத்த சேவையகத்துடன் இப்போது இணைக்க முடியவில்லை. அது இயங்குகிறதா என்பதை உறுதிசெய்து மீண்டும் முயலவும்.",
            ButtonGotIt: "புரிந்தது",
            HeaderConnectToServer: "சேவையகத்துடன் இணை"
        },
        {
            lang: "te",
            LabelServerHost: "సర్వర్ చిరునామా",
            LabelServerHostHelp: "192.168.1.100:8096 లేదా https://example.com",
            Connect: "కనెక్ట్ చేయి",
            HeaderConnectionFailure: "కనెక్షన్ విఫలమైంది",
            MessageUnableToConnectToServer: "ఎంచుకున్న సర్వర్‌కు ప్రస్తుతం కనెక్ట్ చేయలేకపోతున్నాము. అది నడుస్తోందని నిర్ధారించుకుని మళ్లీ ప్రయత్నించండి.",
            ButtonGotIt: "అర్థమైంది",
            HeaderConnectToServer: "సర్వర్‌కు కనెక్ట్ చేయి"
        },
        {
            lang: "th",
            LabelServerHost: "ที่อยู่เซิร์ฟเวอร์",
            LabelServerHostHelp: "192.168.1.100:8096 หรือ https://example.com",
            Connect: "เชื่อมต่อ",
            HeaderConnectionFailure: "การเชื่อมต่อล้มเหลว",
            MessageUnableToConnectToServer: "ขณะนี้ไม่สามารถเชื่อมต่อกับเซิร์ฟเวอร์ที่เลือกได้ โปรดตรวจสอบว่าเซิร์ฟเวอร์กำลังทำงานอยู่แล้วลองอีกครั้ง",
            ButtonGotIt: "เข้าใจแล้ว",
            HeaderConnectToServer: "เชื่อมต่อกับเซิร์ฟเวอร์"
        },
        {
            lang: "tr",
            LabelServerHost: "Sunucu Adresi",
            LabelServerHostHelp: "192.168.1.100:8096 veya https://example.com",
            Connect: "Bağlan",
            HeaderConnectionFailure: "Bağlantı Hatası",
            MessageUnableToConnectToServer: "Şu anda seçilen sunucuya bağlanamıyoruz. Lütfen sunucunun çalıştığından emin olun ve tekrar deneyin.",
            ButtonGotIt: "Anladım",
            HeaderConnectToServer: "Sunucuya Bağlan"
        },
        {
            lang: "ug",
            LabelServerHost: "مۇلازىمېتىر ئادرېسى",
            LabelServerHostHelp: "192.168.1.100:8096 ياكى https://example.com",
            Connect: "ئۇلان",
            HeaderConnectionFailure: "ئۇلىنىش مەغلۇپ بولدى",
            MessageUnableToConnectToServer: "ھازىر تاللانغان مۇلازىمېتىرغا ئۇلىنالمايمىز. ئۇنىڭ ئىجرا بولۇۋاتقانلىقىنى جەزملەپ، قايتا سىناڭ.",
            ButtonGotIt: "چۈشەندىم",
            HeaderConnectToServer: "مۇلازىمېتىرغا ئۇلان"
        },
        {
            lang: "uk",
            LabelServerHost: "Адреса сервера",
            LabelServerHostHelp: "192.168.1.100:8096 або https://example.com",
            Connect: "Підключитися",
            HeaderConnectionFailure: "Помилка підключення",
            MessageUnableToConnectToServer: "Зараз не вдається підключитися до вибраного сервера. Переконайтеся, що він працює, і спробуйте ще раз.",
            ButtonGotIt: "Зрозуміло",
            HeaderConnectToServer: "Підключення до сервера"
        },
        {
            lang: "ur_PK",
            LabelServerHost: "سرور کا پتہ",
            LabelServerHostHelp: "192.168.1.100:8096 یا https://example.com",
            Connect: "جڑیں",
            HeaderConnectionFailure: "کنکشن ناکام",
            MessageUnableToConnectToServer: "ہم اس وقت منتخب سرور سے نہیں جڑ سکتے۔ براہ کرم یقینی بنائیں کہ یہ چل رہا ہے اور دوبارہ کوشش کریں۔",
            ButtonGotIt: "سمجھ گیا",
            HeaderConnectToServer: "سرور سے جڑیں"
        },
        {
            lang: "uz",
            LabelServerHost: "Server manzili",
            LabelServerHostHelp: "192.168.1.100:8096 yoki https://example.com",
            Connect: "Ulanish",
            HeaderConnectionFailure: "Ulanishda xatolik",
            MessageUnableToConnectToServer: "Hozir tanlangan serverga ulanib bo‘lmayapti. Server ishlayotganiga ishonch hosil qiling va qaytadan urinib ko‘ring.",
            ButtonGotIt: "Tushunarli",
            HeaderConnectToServer: "Serverga ulanish"
        },
        {
            lang: "vi",
            LabelServerHost: "Địa chỉ máy chủ",
            LabelServerHostHelp: "192.168.1.100:8096 hoặc https://example.com",
            Connect: "Kết nối",
            HeaderConnectionFailure: "Kết nối thất bại",
            MessageUnableToConnectToServer: "Hiện không thể kết nối tới máy chủ đã chọn. Vui lòng đảm bảo máy chủ đang chạy và thử lại.",
            ButtonGotIt: "Đã hiểu",
            HeaderConnectToServer: "Kết nối tới máy chủ"
        },
        {
            lang: "zh-cn",
            LabelServerHost: "服务器地址",
            LabelServerHostHelp: "192.168.1.100:8096 或 https://example.com",
            Connect: "连接",
            HeaderConnectionFailure: "连接失败",
            MessageUnableToConnectToServer: "目前无法连接到所选服务器。请确保服务器正在运行，然后重试。",
            ButtonGotIt: "知道了",
            HeaderConnectToServer: "连接到服务器"
        },
        {
            lang: "zh-hk",
            LabelServerHost: "伺服器地址",
            LabelServerHostHelp: "192.168.1.100:8096 或 https://example.com",
            Connect: "連線",
            HeaderConnectionFailure: "連線失敗",
            MessageUnableToConnectToServer: "目前無法連線至所選伺服器。請確保伺服器正在運行，然後再試一次。",
            ButtonGotIt: "知道了",
            HeaderConnectToServer: "連線至伺服器"
        },
        {
            lang: "zh-tw",
            LabelServerHost: "伺服器位址",
            LabelServerHostHelp: "192.168.1.100:8096 或 https://example.com",
            Connect: "連線",
            HeaderConnectionFailure: "連線失敗",
            MessageUnableToConnectToServer: "目前無法連線至所選的伺服器。請確認伺服器正在執行，然後再試一次。",
            ButtonGotIt: "知道了",
            HeaderConnectToServer: "連線至伺服器"
        },
        {
            lang: "zu",
            LabelServerHost: "Ikheli leseva",
            LabelServerHostHelp: "192.168.1.100:8096 noma https://example.com",
            Connect: "Xhuma",
            HeaderConnectionFailure: "Ukuxhumana kwehlulekile",
            MessageUnableToConnectToServer: "Asikwazi ukuxhuma kuseva ekhethiwe okwamanje. Sicela uqinisekise ukuthi iyasebenza bese uzama futhi.",
            ButtonGotIt: "Ngiyezwa",
            HeaderConnectToServer: "Xhuma kuseva"
        }
    ];

    function find(code) {
        for (var i = 0; i < languages.length; i++) {
            if (languages[i].lang === code) {
                return languages[i];
            }
        }
        return null;
    }

    // Table codes written with "_" or capitals never match a browser language,
    // since the lookup is done on the lower-cased browser language.
    function chooseLanguage() {
        var wanted = navigator.language || navigator.userLanguage ||
            (navigator.languages && navigator.languages[0]) || 'en-us';
        wanted = String(wanted).toLowerCase();
        return find(wanted) || find(wanted.split('-')[0]) || find('en-us');
    }

    var chosen = chooseLanguage();
    var fallback = find('en-us');

    function text(key) {
        var value = chosen[key];
        return value !== null && value !== undefined ? value : fallback[key];
    }

    var strings = {
        lang: chosen.lang,
        LabelServerHost: text('LabelServerHost') || 'Server Address',
        LabelServerHostHelp: text('LabelServerHostHelp'),
        Connect: text('Connect'),
        HeaderConnectionFailure: text('HeaderConnectionFailure'),
        MessageUnableToConnectToServer: text('MessageUnableToConnectToServer'),
        ButtonGotIt: text('ButtonGotIt')
    };

    window.overlayLanguages = languages;
    window.overlayStrings = strings;
    window.cancelButtonText = 'Cancel';

    var title = document.getElementById('title');
    var address = document.getElementById('address');
    var button = document.getElementById('connect-button');
    if (title) {
        title.textContent = strings.LabelServerHost;
        title.setAttribute('data-original-text', strings.LabelServerHost);
    }
    if (address) {
        address.placeholder = strings.LabelServerHostHelp;
    }
    if (button) {
        button.textContent = strings.Connect;
        button.setAttribute('data-original-text', strings.Connect);
    }
    if (document.documentElement) {
        document.documentElement.lang = chosen.lang;
    }
})();
