<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>korbix::AccessibleNames</name>
    <message>
        <source>Mixes audio CDs played in two CD drives.</source>
        <translation>Сводит аудио-CD, играющие в двух CD-приводах.</translation>
    </message>
    <message>
        <source>Don&apos;t worry, be happy</source>
        <translation>Не волнуйся, будь счастлив</translation>
    </message>
    <message>
        <source>The banner. A click on it shows the About box.</source>
        <translation>Баннер. Щелчок по нему открывает окно «О программе».</translation>
    </message>
    <message>
        <source>The track CD1 plays.</source>
        <translation>Трек, который играет CD1.</translation>
    </message>
    <message>
        <source>The disc in CD1. A click on it shows the disc&apos;s identity.</source>
        <translation>Диск в CD1. Щелчок показывает идентификатор диска.</translation>
    </message>
    <message>
        <source>CD1 position strip</source>
        <translation>Полоса позиции CD1</translation>
    </message>
    <message>
        <source>Where CD1 plays in its track.</source>
        <translation>Где CD1 играет в своём треке.</translation>
    </message>
    <message>
        <source>CD1 position</source>
        <translation>Позиция CD1</translation>
    </message>
    <message>
        <source>How far CD1 has played into its track, in minutes, seconds and frames.</source>
        <translation>Сколько CD1 проиграл от начала трека: минуты, секунды и кадры.</translation>
    </message>
    <message>
        <source>CD1 track line</source>
        <translation>Линия трека CD1</translation>
    </message>
    <message>
        <source>The track from its start on the left to its end on the right.</source>
        <translation>Трек от начала слева до конца справа.</translation>
    </message>
    <message>
        <source>CD1 thumb</source>
        <translation>Бегунок CD1</translation>
    </message>
    <message>
        <source>Stands where CD1 plays: drag it along the line to seek; a right click stops CD1.</source>
        <translation>Стоит там, где играет CD1: перетащите вдоль линии для перемотки; правый щелчок останавливает CD1.</translation>
    </message>
    <message>
        <source>The track CD2 plays.</source>
        <translation>Трек, который играет CD2.</translation>
    </message>
    <message>
        <source>The disc in CD2. A click on it shows the disc&apos;s identity.</source>
        <translation>Диск в CD2. Щелчок показывает идентификатор диска.</translation>
    </message>
    <message>
        <source>CD2 position strip</source>
        <translation>Полоса позиции CD2</translation>
    </message>
    <message>
        <source>Where CD2 plays in its track.</source>
        <translation>Где CD2 играет в своём треке.</translation>
    </message>
    <message>
        <source>CD2 position</source>
        <translation>Позиция CD2</translation>
    </message>
    <message>
        <source>How far CD2 has played into its track, in minutes, seconds and frames.</source>
        <translation>Сколько CD2 проиграл от начала трека: минуты, секунды и кадры.</translation>
    </message>
    <message>
        <source>CD2 track line</source>
        <translation>Линия трека CD2</translation>
    </message>
    <message>
        <source>CD2 thumb</source>
        <translation>Бегунок CD2</translation>
    </message>
    <message>
        <source>Stands where CD2 plays: drag it along the line to seek; a right click stops CD2.</source>
        <translation>Стоит там, где играет CD2: перетащите вдоль линии для перемотки; правый щелчок останавливает CD2.</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Страницы</translation>
    </message>
    <message>
        <source>The CDPlayer, MixUp and CDLib pages.</source>
        <translation>Страницы «Плеер», «Микс» и «Фонотека».</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>MIDI learn</source>
        <translation>Обучение MIDI</translation>
    </message>
    <message>
        <source>MIDI controllers</source>
        <translation>MIDI-контроллеры</translation>
    </message>
    <message>
        <source>Learn the crossfader, and each controller&apos;s bindings and crossfader curve.</source>
        <translation>Обучение кроссфейдера, привязки каждого контроллера и кривая кроссфейдера.</translation>
    </message>
    <message>
        <source>CDPlayer</source>
        <translation>Плеер</translation>
    </message>
    <message>
        <source>The two decks: their discs&apos; tracks and their buttons.</source>
        <translation>Две деки: треки их дисков и их кнопки.</translation>
    </message>
    <message>
        <source>MixUp</source>
        <translation>Микс</translation>
    </message>
    <message>
        <source>The set&apos;s timeline and the marks of the selected entry.</source>
        <translation>Шкала времени сета и метки выбранной записи.</translation>
    </message>
    <message>
        <source>CDLib</source>
        <translation>Фонотека</translation>
    </message>
    <message>
        <source>The library: the discs it knows and their tracks, with their names.</source>
        <translation>Фонотека: известные ей диски и их треки с названиями.</translation>
    </message>
    <message>
        <source>The disc in CD1.</source>
        <translation>Диск в CD1.</translation>
    </message>
    <message>
        <source>CD1 tracks</source>
        <translation>Треки CD1</translation>
    </message>
    <message>
        <source>The tracks of the disc in CD1. A double-click plays one; drag one onto the set list to add it to the set.</source>
        <translation>Треки диска в CD1. Двойной щелчок запускает трек; перетащите трек в список сета, чтобы добавить его в сет.</translation>
    </message>
    <message>
        <source>CD1 buttons</source>
        <translation>Кнопки CD1</translation>
    </message>
    <message>
        <source>CD1&apos;s selected track and the buttons that play it.</source>
        <translation>Выбранный трек CD1 и кнопки для его воспроизведения.</translation>
    </message>
    <message>
        <source>CD1&apos;s selected track: its number and length.</source>
        <translation>Выбранный трек CD1: номер и длительность.</translation>
    </message>
    <message>
        <source>CD1 play</source>
        <translation>CD1: играть</translation>
    </message>
    <message>
        <source>CD1 pause</source>
        <translation>CD1: пауза</translation>
    </message>
    <message>
        <source>CD1 stop</source>
        <translation>CD1: стоп</translation>
    </message>
    <message>
        <source>CD1 tray</source>
        <translation>CD1: лоток</translation>
    </message>
    <message>
        <source>CD1 cue</source>
        <translation>CD1: в наушники</translation>
    </message>
    <message>
        <source>The disc in CD2.</source>
        <translation>Диск в CD2.</translation>
    </message>
    <message>
        <source>CD2 tracks</source>
        <translation>Треки CD2</translation>
    </message>
    <message>
        <source>The tracks of the disc in CD2. A double-click plays one; drag one onto the set list to add it to the set.</source>
        <translation>Треки диска в CD2. Двойной щелчок запускает трек; перетащите трек в список сета, чтобы добавить его в сет.</translation>
    </message>
    <message>
        <source>CD2 buttons</source>
        <translation>Кнопки CD2</translation>
    </message>
    <message>
        <source>CD2&apos;s selected track and the buttons that play it.</source>
        <translation>Выбранный трек CD2 и кнопки для его воспроизведения.</translation>
    </message>
    <message>
        <source>CD2&apos;s selected track: its number and length.</source>
        <translation>Выбранный трек CD2: номер и длительность.</translation>
    </message>
    <message>
        <source>CD2 play</source>
        <translation>CD2: играть</translation>
    </message>
    <message>
        <source>CD2 pause</source>
        <translation>CD2: пауза</translation>
    </message>
    <message>
        <source>CD2 stop</source>
        <translation>CD2: стоп</translation>
    </message>
    <message>
        <source>CD2 tray</source>
        <translation>CD2: лоток</translation>
    </message>
    <message>
        <source>CD2 cue</source>
        <translation>CD2: в наушники</translation>
    </message>
    <message>
        <source>The tempo and key of the track CD1 plays.</source>
        <translation>Темп и тональность трека, который играет CD1.</translation>
    </message>
    <message>
        <source>The tempo and key of the track CD2 plays.</source>
        <translation>Темп и тональность трека, который играет CD2.</translation>
    </message>
    <message>
        <source>Start mark</source>
        <translation>Метка начала</translation>
    </message>
    <message>
        <source>Where the selected entry starts playing in its track, in minutes, seconds and frames. Type a time and press Enter.</source>
        <translation>С какого места трека начинает играть выбранная запись: минуты, секунды и кадры. Введите время и нажмите Enter.</translation>
    </message>
    <message>
        <source>Mix mark</source>
        <translation>Метка микса</translation>
    </message>
    <message>
        <source>Where in the selected entry&apos;s track the next entry starts. Type a time and press Enter to hear the transition.</source>
        <translation>В каком месте трека выбранной записи вступает следующая. Введите время и нажмите Enter, чтобы прослушать переход.</translation>
    </message>
    <message>
        <source>End mark</source>
        <translation>Метка конца</translation>
    </message>
    <message>
        <source>Where the selected entry stops playing in its track. Type a time and press Enter.</source>
        <translation>Где в треке выбранная запись перестаёт играть. Введите время и нажмите Enter.</translation>
    </message>
    <message>
        <source>The selected entry&apos;s track.</source>
        <translation>Трек выбранной записи.</translation>
    </message>
    <message>
        <source>Stop the set</source>
        <translation>Остановить сет</translation>
    </message>
    <message>
        <source>Drive timing</source>
        <translation>Тайминг привода</translation>
    </message>
    <message>
        <source>Measures how smoothly CD1 reports its position (a right click: CD2); the status bar shows each step. Press it again to stop.</source>
        <translation>Измеряет, насколько ровно CD1 сообщает позицию (правый щелчок: CD2); строка состояния показывает каждый шаг. Нажмите ещё раз, чтобы остановить.</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Шкала времени</translation>
    </message>
    <message>
        <source>The set&apos;s entries at one pixel per second, CD1&apos;s above and CD2&apos;s below, each starting under the previous entry&apos;s mix point.</source>
        <translation>Записи сета, пиксель на секунду: CD1 сверху, CD2 снизу, каждая начинается под точкой микса предыдущей.</translation>
    </message>
    <message>
        <source>Playing entry marker</source>
        <translation>Указатель играющей записи</translation>
    </message>
    <message>
        <source>Points at the entry the set plays: up for CD1, down for CD2.</source>
        <translation>Указывает на запись, которую играет сет: вверх для CD1, вниз для CD2.</translation>
    </message>
    <message>
        <source>Shows the selected entry&apos;s whole track.</source>
        <translation>Показывает весь трек выбранной записи.</translation>
    </message>
    <message>
        <source>Library discs</source>
        <translation>Диски фонотеки</translation>
    </message>
    <message>
        <source>The discs in the library. A right click adds the disc in CD1 or CD2, deletes one or looks up its names.</source>
        <translation>Диски фонотеки. Правый щелчок добавляет диск из CD1 или CD2, удаляет диск или ищет его названия.</translation>
    </message>
    <message>
        <source>Library tracks</source>
        <translation>Треки фонотеки</translation>
    </message>
    <message>
        <source>The tracks of the selected disc. A right click plays one.</source>
        <translation>Треки выбранного диска. Правый щелчок запускает трек.</translation>
    </message>
    <message>
        <source>Disc name</source>
        <translation>Название диска</translation>
    </message>
    <message>
        <source>The selected disc&apos;s name: type a new one and press Enter.</source>
        <translation>Название выбранного диска: введите новое и нажмите Enter.</translation>
    </message>
    <message>
        <source>Track name</source>
        <translation>Название трека</translation>
    </message>
    <message>
        <source>The selected track&apos;s name: type a new one and press Enter.</source>
        <translation>Название выбранного трека: введите новое и нажмите Enter.</translation>
    </message>
    <message>
        <source>The selected disc&apos;s identity.</source>
        <translation>Идентификатор выбранного диска.</translation>
    </message>
    <message>
        <source>The selected track&apos;s length.</source>
        <translation>Длительность выбранного трека.</translation>
    </message>
    <message>
        <source>Volumes</source>
        <translation>Громкость</translation>
    </message>
    <message>
        <source>The volumes of CD1, CD2 and the master.</source>
        <translation>Громкость CD1, CD2 и мастера.</translation>
    </message>
    <message>
        <source>CD1 volume</source>
        <translation>Громкость CD1</translation>
    </message>
    <message>
        <source>In decibels: 0 dB at the top is full volume.</source>
        <translation>В децибелах: 0 дБ вверху — полная громкость.</translation>
    </message>
    <message>
        <source>CD2 volume</source>
        <translation>Громкость CD2</translation>
    </message>
    <message>
        <source>Master volume</source>
        <translation>Громкость мастера</translation>
    </message>
    <message>
        <source>Names the CD1 volume above it.</source>
        <translation>Подпись регулятора громкости CD1 над ней.</translation>
    </message>
    <message>
        <source>Names the CD2 volume above it.</source>
        <translation>Подпись регулятора громкости CD2 над ней.</translation>
    </message>
    <message>
        <source>Names the master volume above it.</source>
        <translation>Подпись регулятора громкости мастера над ней.</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Names the set&apos;s name box below it.</source>
        <translation>Подпись поля имени сета под ней.</translation>
    </message>
    <message>
        <source>On air</source>
        <translation>В эфире</translation>
    </message>
    <message>
        <source>Names the headphone controls beside it.</source>
        <translation>Подпись регуляторов наушников рядом с ней.</translation>
    </message>
    <message>
        <source>Headphone blend</source>
        <translation>Баланс наушников</translation>
    </message>
    <message>
        <source>Headphone level</source>
        <translation>Громкость наушников</translation>
    </message>
    <message>
        <source>Set name</source>
        <translation>Имя сета</translation>
    </message>
    <message>
        <source>The name the set is saved under and loaded from.</source>
        <translation>Имя, под которым сет сохраняется и загружается.</translation>
    </message>
    <message>
        <source>How long the set plays, in minutes and seconds.</source>
        <translation>Сколько длится сет, в минутах и секундах.</translation>
    </message>
    <message>
        <source>Set list</source>
        <translation>Список сета</translation>
    </message>
    <message>
        <source>The set&apos;s entries in playing order. A double-click plays the set from one; a right click moves one up or down or deletes it.</source>
        <translation>Записи сета в порядке воспроизведения. Двойной щелчок запускает сет с записи; правый щелчок двигает запись вверх или вниз или удаляет её.</translation>
    </message>
    <message>
        <source>Load set</source>
        <translation>Загрузить сет</translation>
    </message>
    <message>
        <source>Loads the set named in the set name box.</source>
        <translation>Загружает сет с именем из поля имени сета.</translation>
    </message>
    <message>
        <source>Save set</source>
        <translation>Сохранить сет</translation>
    </message>
    <message>
        <source>Saves the set under the name in the set name box.</source>
        <translation>Сохраняет сет под именем из поля имени сета.</translation>
    </message>
    <message>
        <source>Clear set</source>
        <translation>Очистить сет</translation>
    </message>
    <message>
        <source>Takes every entry out of the set.</source>
        <translation>Убирает из сета все записи.</translation>
    </message>
    <message>
        <source>Where the timeline is scrolled to, in minutes and seconds.</source>
        <translation>До какого места прокручена шкала времени, в минутах и секундах.</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>The set&apos;s remaining time, and what the set player and the drive timing report.</source>
        <translation>Оставшееся время сета и сообщения плеера сета и замера тайминга.</translation>
    </message>
    <message>
        <source>%1 view</source>
        <translation>%1: вид</translation>
    </message>
    <message>
        <source>%1 content</source>
        <translation>%1: содержимое</translation>
    </message>
    <message>
        <source>%1 scroll bar</source>
        <translation>%1: полоса прокрутки</translation>
    </message>
    <message>
        <source>%1 scrolling</source>
        <translation>%1: прокрутка</translation>
    </message>
    <message>
        <source>%1: the page shown</source>
        <translation>%1: открытая страница</translation>
    </message>
    <message>
        <source>CD1 tempo</source>
        <translation>Темп CD1</translation>
    </message>
    <message>
        <source>How fast CD1 plays its disc, and whether it keeps the key.</source>
        <translation>Как быстро CD1 играет диск и сохраняет ли тональность.</translation>
    </message>
    <message>
        <source>CD1&apos;s tempo fader: faster to the right, the disc&apos;s own tempo in the middle.</source>
        <translation>Фейдер темпа CD1: вправо — быстрее, в середине — собственный темп диска.</translation>
    </message>
    <message>
        <source>CD1&apos;s tempo, in % of the disc&apos;s own.</source>
        <translation>Темп CD1 в % от собственного темпа диска.</translation>
    </message>
    <message>
        <source>CD1 tempo range</source>
        <translation>Диапазон темпа CD1</translation>
    </message>
    <message>
        <source>CD1 key lock</source>
        <translation>Key lock CD1</translation>
    </message>
    <message>
        <source>CD1 tempo reset</source>
        <translation>Сброс темпа CD1</translation>
    </message>
    <message>
        <source>CD2 tempo</source>
        <translation>Темп CD2</translation>
    </message>
    <message>
        <source>How fast CD2 plays its disc, and whether it keeps the key.</source>
        <translation>Как быстро CD2 играет диск и сохраняет ли тональность.</translation>
    </message>
    <message>
        <source>CD2&apos;s tempo fader: faster to the right, the disc&apos;s own tempo in the middle.</source>
        <translation>Фейдер темпа CD2: вправо — быстрее, в середине — собственный темп диска.</translation>
    </message>
    <message>
        <source>CD2&apos;s tempo, in % of the disc&apos;s own.</source>
        <translation>Темп CD2 в % от собственного темпа диска.</translation>
    </message>
    <message>
        <source>CD2 tempo range</source>
        <translation>Диапазон темпа CD2</translation>
    </message>
    <message>
        <source>CD2 key lock</source>
        <translation>Key lock CD2</translation>
    </message>
    <message>
        <source>CD2 tempo reset</source>
        <translation>Сброс темпа CD2</translation>
    </message>
</context>
<context>
    <name>korbix::AirControl</name>
    <message>
        <source>AIR</source>
        <translation>AIR</translation>
    </message>
    <message>
        <source>Broadcast what the master plays to a streaming server</source>
        <translation>Транслировать звук мастера на сервер потокового вещания</translation>
    </message>
    <message>
        <source>cannot broadcast</source>
        <translation>трансляция невозможна</translation>
    </message>
    <message>
        <source>No broadcast address: start Korbix with --broadcast icecast://user@host:port/mount, or set broadcast/url in %1</source>
        <translation>Нет адреса трансляции: запустите Korbix с --broadcast icecast://user@host:port/mount или задайте broadcast/url в %1</translation>
    </message>
    <message>
        <source>No broadcast password: set broadcast/password in %1 (readable by you alone) or the environment variable %2</source>
        <translation>Нет пароля трансляции: задайте broadcast/password в %1 (доступном для чтения только вам) или переменную окружения %2</translation>
    </message>
    <message>
        <source>%1 holds the broadcast password but others may read it: chmod 600 %1</source>
        <translation>В %1 хранится пароль трансляции, но его могут прочитать другие: chmod 600 %1</translation>
    </message>
</context>
<context>
    <name>korbix::ControllerPanel</name>
    <message>
        <source>it is too large to be a bindings file</source>
        <translation>он слишком велик для файла привязок</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>его невозможно прочитать</translation>
    </message>
    <message>
        <source>MIDI</source>
        <translation>MIDI</translation>
    </message>
    <message>
        <source>MIDI controllers: press to learn (then click a control here and move one on the controller); the arrow for each controller&apos;s bindings</source>
        <translation>MIDI-контроллеры: нажмите для обучения (затем щёлкните элемент здесь и двиньте регулятор на контроллере); стрелка — привязки каждого контроллера</translation>
    </message>
    <message>
        <source>Learn the crossfader</source>
        <translation>Обучить кроссфейдер</translation>
    </message>
    <message>
        <source>No controller plugged in</source>
        <translation>Контроллер не подключён</translation>
    </message>
    <message>
        <source>Export bindings...</source>
        <translation>Экспорт привязок...</translation>
    </message>
    <message>
        <source>Import bindings...</source>
        <translation>Импорт привязок...</translation>
    </message>
    <message>
        <source>Clear bindings</source>
        <translation>Удалить привязки</translation>
    </message>
    <message>
        <source>Crossfader curve</source>
        <translation>Кривая кроссфейдера</translation>
    </message>
    <message>
        <source>Export the bindings of %1</source>
        <translation>Экспорт привязок %1</translation>
    </message>
    <message>
        <source>The bindings cannot be written to %1: %2</source>
        <translation>Не удаётся записать привязки в %1: %2</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot;: bindings written to %2</source>
        <translation>Контроллер «%1»: привязки записаны в %2</translation>
    </message>
    <message>
        <source>Import bindings for %1</source>
        <translation>Импорт привязок для %1</translation>
    </message>
    <message>
        <source>%1 holds no bindings that can be read: %2</source>
        <translation>В %1 нет читаемых привязок: %2</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot;: %2 bindings imported</source>
        <translation>Контроллер «%1»: импортировано привязок: %2</translation>
    </message>
    <message>
        <source>Forget every binding of %1?</source>
        <translation>Удалить все привязки %1?</translation>
    </message>
    <message>
        <source>smooth</source>
        <translation>плавная</translation>
    </message>
    <message>
        <source>linear</source>
        <translation>линейная</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>резкая</translation>
    </message>
</context>
<context>
    <name>korbix::Controllers</name>
    <message>
        <source>Controller &quot;%1&quot; was unplugged</source>
        <translation>Контроллер «%1» отключён</translation>
    </message>
    <message>
        <source>%1: %2 of &quot;%3&quot;</source>
        <translation>%1: %2 на «%3»</translation>
    </message>
    <message>
        <source>Learn: click a control of the window, then move or press one on the controller</source>
        <translation>Обучение: щёлкните элемент окна, затем двиньте или нажмите регулятор на контроллере</translation>
    </message>
    <message>
        <source>Learn mode off</source>
        <translation>Режим обучения выключен</translation>
    </message>
    <message>
        <source>Learn %1: move or press its control on the controller</source>
        <translation>Обучение «%1»: двиньте или нажмите его регулятор на контроллере</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot;: bindings cleared</source>
        <translation>Контроллер «%1»: привязки удалены</translation>
    </message>
    <message>
        <source>The bindings of &quot;%1&quot; cannot be kept: %2</source>
        <translation>Привязки «%1» не удаётся сохранить: %2</translation>
    </message>
    <message>
        <source>%1 needs a button</source>
        <translation>Для «%1» нужна кнопка</translation>
    </message>
    <message>
        <source>%1 needs a fader, a knob or a wheel</source>
        <translation>Для «%1» нужен фейдер, ручка или колесо</translation>
    </message>
    <message>
        <source>the set: play</source>
        <translation>сет: играть</translation>
    </message>
    <message>
        <source>the set: stop</source>
        <translation>сет: стоп</translation>
    </message>
    <message>
        <source>REC</source>
        <translation>REC</translation>
    </message>
    <message>
        <source>pre-listen</source>
        <translation>предпрослушивание</translation>
    </message>
    <message>
        <source>crossfader</source>
        <translation>кроссфейдер</translation>
    </message>
    <message>
        <source>page %1</source>
        <translation>страница %1</translation>
    </message>
    <message>
        <source>CD%1 CUE</source>
        <translation>CD%1 в наушники</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot; plugged in: %2 binding</source>
        <translation>Подключён контроллер «%1»: привязок: %2</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot; plugged in: %2 bindings</source>
        <translation>Подключён контроллер «%1»: привязок: %2</translation>
    </message>
    <message>
        <source>play</source>
        <translation>играть</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>пауза</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>стоп</translation>
    </message>
    <message>
        <source>eject</source>
        <translation>лоток</translation>
    </message>
    <message>
        <source>close-tray</source>
        <translation>закрыть-лоток</translation>
    </message>
    <message>
        <source>louder</source>
        <translation>громче</translation>
    </message>
    <message>
        <source>softer</source>
        <translation>тише</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>громкость</translation>
    </message>
    <message>
        <source>tempo-up</source>
        <translation>темп-быстрее</translation>
    </message>
    <message>
        <source>tempo-down</source>
        <translation>темп-медленнее</translation>
    </message>
    <message>
        <source>tempo-reset</source>
        <translation>сброс-темпа</translation>
    </message>
    <message>
        <source>tempo-range</source>
        <translation>диапазон-темпа</translation>
    </message>
    <message>
        <source>key-lock</source>
        <translation>key-lock</translation>
    </message>
    <message>
        <source>bend-up</source>
        <translation>подтяжка-вперёд</translation>
    </message>
    <message>
        <source>bend-down</source>
        <translation>подтяжка-назад</translation>
    </message>
    <message>
        <source>tempo</source>
        <translation>темп</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Мастер</translation>
    </message>
    <message>
        <source>CDPlayer</source>
        <translation>Плеер</translation>
    </message>
    <message>
        <source>MixUp</source>
        <translation>Микс</translation>
    </message>
    <message>
        <source>CDLib</source>
        <translation>Фонотека</translation>
    </message>
</context>
<context>
    <name>korbix::CueControls</name>
    <message>
        <source>CUE</source>
        <translation>CUE</translation>
    </message>
    <message>
        <source>CD%1 in the headphones, whatever its volume</source>
        <translation>CD%1 в наушниках при любой громкости</translation>
    </message>
    <message>
        <source>Cue</source>
        <translation>Наушн.</translation>
    </message>
    <message>
        <source>Headphones: the cued decks (left) or the master (right)</source>
        <translation>Наушники: выбранные деки (влево) или мастер (вправо)</translation>
    </message>
    <message>
        <source>Headphones: level</source>
        <translation>Наушники: громкость</translation>
    </message>
</context>
<context>
    <name>korbix::DeckControls</name>
    <message>
        <source>NOT READY</source>
        <translation>НЕ ГОТОВ</translation>
    </message>
</context>
<context>
    <name>korbix::DeckRefresh</name>
    <message>
        <source>No disk</source>
        <translation>Нет диска</translation>
    </message>
    <message>
        <source>&lt;no disk&gt;</source>
        <translation>&lt;нет диска&gt;</translation>
    </message>
    <message>
        <source>Track %1</source>
        <translation>Трек %1</translation>
    </message>
</context>
<context>
    <name>korbix::DiscImageExport</name>
    <message>
        <source>Export disc image…</source>
        <translation>Экспорт образа диска…</translation>
    </message>
    <message>
        <source>Render the set into a BIN/TOC image to burn onto a CD</source>
        <translation>Записать сет в образ BIN/TOC для прожига на CD</translation>
    </message>
    <message>
        <source>%1 cannot be started: %2</source>
        <translation>Не удаётся запустить %1: %2</translation>
    </message>
    <message>
        <source>Export the set as a disc image</source>
        <translation>Экспорт сета в образ диска</translation>
    </message>
    <message>
        <source>Disc images to burn (*.toc)</source>
        <translation>Образы для прожига (*.toc)</translation>
    </message>
    <message>
        <source>The set is empty: there is nothing to put on a disc.</source>
        <translation>Сет пуст: записывать на диск нечего.</translation>
    </message>
    <message>
        <source>Export disc image</source>
        <translation>Экспорт образа диска</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Rendering the set into %1…</source>
        <translation>Сет записывается в %1…</translation>
    </message>
    <message>
        <source>The disc image could not be made.
%1</source>
        <translation>Образ диска создать не удалось.
%1</translation>
    </message>
    <message>
        <source>The disc image %1 is written, but not all of it is what the discs hold:
%2</source>
        <translation>Образ диска %1 записан, но не всё в нём совпадает с дисками:
%2</translation>
    </message>
    <message>
        <source>The disc image is written: %1 with its audio in %2, ready to burn.</source>
        <translation>Образ диска записан: %1, звук в %2 — можно прожигать.</translation>
    </message>
</context>
<context>
    <name>korbix::DiscNotesDisplay</name>
    <message>
        <source>CD%1&apos;s disc:
%2</source>
        <translation>Диск в CD%1:
%2</translation>
    </message>
    <message>
        <source> (%1 more in the track list&apos;s tool tip)</source>
        <translation> (ещё %1 — в подсказке списка треков)</translation>
    </message>
    <message>
        <source>CD%1: %2</source>
        <translation>CD%1: %2</translation>
    </message>
</context>
<context>
    <name>korbix::FolderLock</name>
    <message>
        <source>process %1</source>
        <translation>процесс %1</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 на %2</translation>
    </message>
</context>
<context>
    <name>korbix::HeadphonePreListen</name>
    <message>
        <source>Pre-listening on the headphones</source>
        <translation>Предпрослушивание в наушниках</translation>
    </message>
</context>
<context>
    <name>korbix::KeyboardShortcuts</name>
    <message>
        <source>Play the selected track</source>
        <translation>Играть выбранный трек</translation>
    </message>
    <message>
        <source>Pause / resume</source>
        <translation>Пауза / продолжить</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Open the tray</source>
        <translation>Открыть лоток</translation>
    </message>
    <message>
        <source>Close the tray</source>
        <translation>Закрыть лоток</translation>
    </message>
    <message>
        <source>Play the set from the selected line</source>
        <translation>Играть сет с выбранной строки</translation>
    </message>
    <message>
        <source>Pre-listen the selected line&apos;s transition</source>
        <translation>Прослушать переход выбранной строки</translation>
    </message>
    <message>
        <source>Stop the set</source>
        <translation>Остановить сет</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>Громче</translation>
    </message>
    <message>
        <source>Softer</source>
        <translation>Тише</translation>
    </message>
    <message>
        <source>Show this page</source>
        <translation>Показать эту страницу</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Быстрее</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Медленнее</translation>
    </message>
    <message>
        <source>Back to the disc&apos;s own tempo</source>
        <translation>Вернуть собственный темп диска</translation>
    </message>
    <message>
        <source>Slower while held</source>
        <translation>Медленнее, пока нажато</translation>
    </message>
    <message>
        <source>Faster while held</source>
        <translation>Быстрее, пока нажато</translation>
    </message>
    <message>
        <source>Key lock on / off</source>
        <translation>Key lock вкл. / выкл.</translation>
    </message>
    <message>
        <source>The next range</source>
        <translation>Следующий диапазон</translation>
    </message>
</context>
<context>
    <name>korbix::LibraryTab</name>
    <message>
        <source>CDLib error</source>
        <translation>Ошибка фонотеки</translation>
    </message>
    <message>
        <source>Already in CDLib</source>
        <translation>Уже есть в фонотеке</translation>
    </message>
    <message>
        <source>Sure of deleting selected CD?</source>
        <translation>Удалить выбранный диск?</translation>
    </message>
    <message>
        <source>CDLib</source>
        <translation>Фонотека</translation>
    </message>
    <message>
        <source>Error writing CD-Lib file!</source>
        <translation>Ошибка записи файла фонотеки!</translation>
    </message>
    <message>
        <source>Oops...</source>
        <translation>Ой...</translation>
    </message>
    <message>
        <source>Look up names</source>
        <translation>Поиск названий</translation>
    </message>
    <message>
        <source>Put the disc of this disk into CD1 or CD2 to look up its names.</source>
        <translation>Вставьте этот диск в CD1 или CD2, чтобы найти его названия.</translation>
    </message>
    <message>
        <source>The table of contents of this disc gives no MusicBrainz disc ID.</source>
        <translation>По оглавлению этого диска не получается MusicBrainz disc ID.</translation>
    </message>
    <message>
        <source>The names MusicBrainz gives hold characters that cannot be kept in %2: %1
The names were left as they were; start Korbix with --codepage UTF-8 to keep them.</source>
        <translation>Названия от MusicBrainz содержат символы, которые нельзя сохранить в %2: %1
Названия оставлены прежними; запустите Korbix с --codepage UTF-8, чтобы их сохранить.</translation>
    </message>
    <message>
        <source>Some of the disc&apos;s names hold characters that cannot be kept in %1; they were stored with &quot;?&quot; in their place:
%2
Start Korbix with --codepage UTF-8 to keep names in every script.</source>
        <translation>Некоторые названия диска содержат символы, которые нельзя сохранить в %1; вместо них записан «?»:
%2
Запустите Korbix с --codepage UTF-8, чтобы хранить названия на любом языке.</translation>
    </message>
    <message>
        <source>These characters cannot be kept in %2: %1
Spell the name another way, or start Korbix with --codepage UTF-8.</source>
        <translation>Эти символы нельзя сохранить в %2: %1
Напишите название иначе или запустите Korbix с --codepage UTF-8.</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2</source>
        <translation>Не удаётся открыть файл %1: %2</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file: the library cannot be saved there. Rename or move the folder %2 before Korbix closes, or the library of this session is kept in a rescue copy.</source>
        <translation>%1 — папка, а не файл: сохранить туда фонотеку нельзя. Переименуйте или переместите папку %2 до закрытия Korbix, иначе фонотека этого сеанса сохранится в резервной копии.</translation>
    </message>
    <message>
        <source>

The library file %1 was kept unchanged as %2.</source>
        <translation>

Файл фонотеки %1 сохранён без изменений как %2.</translation>
    </message>
    <message>
        <source>

The library file %1 could not be set aside (%2); it will not be written over.</source>
        <translation>

Файл фонотеки %1 не удалось отложить (%2); он не будет перезаписан.</translation>
    </message>
    <message>
        <source>Cannot move %1 out of the way: %2</source>
        <translation>Не удаётся убрать %1 с дороги: %2</translation>
    </message>
    <message>
        <source>and %1 more names</source>
        <translation>и ещё названий: %1</translation>
    </message>
    <message>
        <source>the library</source>
        <translation>фонотека</translation>
    </message>
    <message>
        <source>Wrong file format</source>
        <translation>Неверный формат файла</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Ошибка чтения потока</translation>
    </message>
</context>
<context>
    <name>korbix::LookupBox</name>
    <message>
        <source>Look up names</source>
        <translation>Поиск названий</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Исполнитель</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Треков</translation>
    </message>
    <message>
        <source>Asking MusicBrainz for the names of this disc…</source>
        <translation>Запрос названий этого диска у MusicBrainz…</translation>
    </message>
    <message>
        <source>MusicBrainz knows this disc as:</source>
        <translation>MusicBrainz знает этот диск как:</translation>
    </message>
</context>
<context>
    <name>korbix::NamesLookup</name>
    <message>
        <source>MusicBrainz did not answer within %1 seconds. Try again later.</source>
        <translation>MusicBrainz не ответил за %1 с. Попробуйте позже.</translation>
    </message>
    <message>
        <source>The answer of MusicBrainz could not be read: it is larger than %1 MB.</source>
        <translation>Ответ MusicBrainz не прочитан: он больше %1 МБ.</translation>
    </message>
    <message>
        <source>MusicBrainz sent the look-up to another server (%1); it was not followed.</source>
        <translation>MusicBrainz перенаправил запрос на другой сервер (%1); переход не выполнен.</translation>
    </message>
    <message>
        <source>MusicBrainz sent the look-up from %1 to %2; it was not followed.</source>
        <translation>MusicBrainz перенаправил запрос с %1 на %2; переход не выполнен.</translation>
    </message>
    <message>
        <source>MusicBrainz sent the look-up on more than %1 times; it was given up.</source>
        <translation>MusicBrainz перенаправлял запрос больше %1 раз; поиск прекращён.</translation>
    </message>
    <message>
        <source>Cannot reach MusicBrainz at %1: %2</source>
        <translation>MusicBrainz недоступен по адресу %1: %2</translation>
    </message>
    <message>
        <source>MusicBrainz does not know this disc (disc ID %1).</source>
        <translation>MusicBrainz не знает этот диск (disc ID %1).</translation>
    </message>
    <message>
        <source>MusicBrainz is busy and asks to wait (HTTP 503). Try again in a moment.</source>
        <translation>MusicBrainz занят и просит подождать (HTTP 503). Попробуйте чуть позже.</translation>
    </message>
    <message>
        <source>MusicBrainz answered with an error (HTTP %1).</source>
        <translation>MusicBrainz ответил ошибкой (HTTP %1).</translation>
    </message>
    <message>
        <source>The answer of MusicBrainz could not be read.</source>
        <translation>Ответ MusicBrainz не удалось прочитать.</translation>
    </message>
    <message>
        <source>MusicBrainz knows no release with this disc (disc ID %1).</source>
        <translation>MusicBrainz не знает релиза с этим диском (disc ID %1).</translation>
    </message>
</context>
<context>
    <name>korbix::PreferencesBox</name>
    <message>
        <source>%1 frames (%2 ms)</source>
        <translation>%1 кадров (%2 мс)</translation>
    </message>
    <message>
        <source>Default: %1</source>
        <translation>По умолчанию: %1</translation>
    </message>
    <message>
        <source>no channel pair</source>
        <translation>нет пары каналов</translation>
    </message>
    <message>
        <source>channels %1</source>
        <translation>каналы %1</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>A short tone on the master output</source>
        <translation>Короткий тон на выходе мастера</translation>
    </message>
    <message>
        <source>Master:</source>
        <translation>Мастер:</translation>
    </message>
    <message>
        <source>A short tone in the headphones</source>
        <translation>Короткий тон в наушниках</translation>
    </message>
    <message>
        <source>Headphones:</source>
        <translation>Наушники:</translation>
    </message>
    <message>
        <source>Smaller answers faster; larger plays safely on a busy machine</source>
        <translation>Меньше — быстрее отклик; больше — надёжнее на загруженной машине</translation>
    </message>
    <message>
        <source>Audio buffer:</source>
        <translation>Аудиобуфер:</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>Названия</translation>
    </message>
    <message>
        <source>The code page the library and the sets keep their names in. Read at the next start; to move a library to another, use --convert-library.</source>
        <translation>Кодовая страница, в которой фонотека и сеты хранят названия. Читается при следующем запуске; чтобы перевести фонотеку в другую, используйте --convert-library.</translation>
    </message>
    <message>
        <source>Code page:</source>
        <translation>Кодовая страница:</translation>
    </message>
    <message>
        <source>your e-mail address or web page</source>
        <translation>ваш e-mail или веб-страница</translation>
    </message>
    <message>
        <source>Sent with each look-up of names, so that the service can reach you</source>
        <translation>Отправляется с каждым поиском названий, чтобы сервис мог с вами связаться</translation>
    </message>
    <message>
        <source>Look-up contact:</source>
        <translation>Контакт для поиска:</translation>
    </message>
    <message>
        <source>The system&apos;s</source>
        <translation>Как в системе</translation>
    </message>
    <message>
        <source>The language of the window, from the next start on</source>
        <translation>Язык окна, начиная со следующего запуска</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>This run was started with %1, which go over these settings until Korbix starts without them.</source>
        <translation>Этот запуск сделан с %1: они важнее этих настроек, пока Korbix не запустят без них.</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Системное по умолчанию (%1)</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Системное по умолчанию</translation>
    </message>
    <message>
        <source>PortAudio finds no sound device</source>
        <translation>PortAudio не находит звуковых устройств</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Channels 3+4 of the master&apos;s device</source>
        <translation>Каналы 3+4 устройства мастера</translation>
    </message>
    <message>
        <source>%1 (%2): channels 1+2</source>
        <translation>%1 (%2): каналы 1+2</translation>
    </message>
    <message>
        <source>%1 (not found now)</source>
        <translation>%1 (сейчас не найдено)</translation>
    </message>
    <message>
        <source>Channels 3+4 of the master&apos;s device (it has fewer)</source>
        <translation>Каналы 3+4 устройства мастера (у него их меньше)</translation>
    </message>
    <message>
        <source>Korbix is playing: a tone on the master would be heard by everyone.</source>
        <translation>Korbix играет: тон на мастере услышат все.</translation>
    </message>
    <message>
        <source>A tone plays on the headphones.</source>
        <translation>В наушниках звучит тон.</translation>
    </message>
    <message>
        <source>No tone on the headphones: %1.</source>
        <translation>Нет тона в наушниках: %1.</translation>
    </message>
    <message>
        <source>A tone plays on the master.</source>
        <translation>На мастере звучит тон.</translation>
    </message>
    <message>
        <source>No tone on the master: %1.</source>
        <translation>Нет тона на мастере: %1.</translation>
    </message>
    <message>
        <source>There is no code page %1.</source>
        <translation>Кодовой страницы %1 не существует.</translation>
    </message>
    <message>
        <source>Decks</source>
        <translation>Деки</translation>
    </message>
    <message>
        <source>Finer (Rubber Band R3)</source>
        <translation>Точнее (Rubber Band R3)</translation>
    </message>
    <message>
        <source>Faster (Rubber Band R2)</source>
        <translation>Быстрее (Rubber Band R2)</translation>
    </message>
    <message>
        <source>How key lock keeps a deck&apos;s key at another tempo. Finer sounds better and costs more: two key-locked decks at +8 % take about 12 % of a processor core with finer, about 4 % with faster. A deck that plays with key lock takes up a change when it is next cued, started or key-locked.</source>
        <translation>Как Key lock сохраняет тональность деки при другом темпе. «Точнее» звучит лучше и стоит дороже: две деки с Key lock при +8 % занимают около 12 % ядра процессора с «Точнее» и около 4 % с «Быстрее». Дека, играющая с Key lock, переходит на новый выбор при следующем подведении, запуске или включении Key lock.</translation>
    </message>
    <message>
        <source>Key lock quality:</source>
        <translation>Качество Key lock:</translation>
    </message>
</context>
<context>
    <name>korbix::PreferencesControl</name>
    <message>
        <source>Preferences…</source>
        <translation>Настройки…</translation>
    </message>
    <message>
        <source>Sound devices, headphones and names (%1)</source>
        <translation>Звуковые устройства, наушники и названия (%1)</translation>
    </message>
    <message>
        <source>The preferences cannot be kept: %1.</source>
        <translation>Настройки не удаётся сохранить: %1.</translation>
    </message>
    <message>
        <source>The headphones change at the next start of Korbix: the window&apos;s headphone controls are made at start.</source>
        <translation>Наушники сменятся при следующем запуске Korbix: регуляторы наушников создаются при запуске.</translation>
    </message>
    <message>
        <source>The new sound output cannot be opened (%1); the one before plays on. The choice is kept for the next start.</source>
        <translation>Новый звуковой выход не открывается (%1); играет прежний. Выбор сохранён до следующего запуска.</translation>
    </message>
    <message>
        <source>The code page is read at the next start.</source>
        <translation>Кодовая страница будет прочитана при следующем запуске.</translation>
    </message>
    <message>
        <source>The look-up contact is sent from the next start on.</source>
        <translation>Контакт для поиска будет отправляться со следующего запуска.</translation>
    </message>
    <message>
        <source>The window speaks its new language from the next start on.</source>
        <translation>Окно заговорит на новом языке со следующего запуска.</translation>
    </message>
    <message>
        <source>A deck playing with key lock keeps the key lock quality it began with until it is cued, started or key-locked again.</source>
        <translation>Дека, играющая с Key lock, сохраняет прежнее качество Key lock, пока её не подведут, не запустят или снова не включат Key lock.</translation>
    </message>
</context>
<context>
    <name>korbix::ReadErrorDisplay</name>
    <message>
        <source>CD%1: %2 unreadable sectors played as silence</source>
        <translation>CD%1: нечитаемых секторов сыграно тишиной: %2</translation>
    </message>
    <message>
        <source>%1 sectors unreadable</source>
        <translation>нечитаемых секторов: %1</translation>
    </message>
</context>
<context>
    <name>korbix::RecordControl</name>
    <message>
        <source>REC</source>
        <translation>REC</translation>
    </message>
    <message>
        <source>Record what the master plays</source>
        <translation>Записать звук мастера</translation>
    </message>
    <message>
        <source>cannot record</source>
        <translation>запись невозможна</translation>
    </message>
    <message>
        <source>%1:%2  %3 MB</source>
        <translation>%1:%2  %3 МБ</translation>
    </message>
    <message>
        <source>  %1 dropouts</source>
        <translation>  пропусков: %1</translation>
    </message>
    <message>
        <source>disk full — not recording</source>
        <translation>диск заполнен — запись остановлена</translation>
    </message>
    <message>
        <source>write failed — not recording</source>
        <translation>ошибка записи — запись остановлена</translation>
    </message>
</context>
<context>
    <name>korbix::RescueCopy</name>
    <message>
        <source>Cannot write %1</source>
        <translation>Не удаётся записать %1</translation>
    </message>
    <message>
        <source>Cannot create a file beside %1</source>
        <translation>Не удаётся создать файл рядом с %1</translation>
    </message>
    <message>
        <source>Cannot flush %1</source>
        <translation>Не удаётся сбросить %1 на диск</translation>
    </message>
    <message>
        <source>Nothing to write to %1</source>
        <translation>Нечего записывать в %1</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>Не удаётся заменить %1</translation>
    </message>
    <message>
        <source>there is no folder for rescue copies</source>
        <translation>нет папки для резервных копий</translation>
    </message>
    <message>
        <source>Cannot create the folder %1: %2</source>
        <translation>Не удаётся создать папку %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удаётся записать %1: %2</translation>
    </message>
    <message>
        <source>
A copy of %1 was kept as %2.</source>
        <translation>
Резервная копия (%1) сохранена как %2.</translation>
    </message>
    <message>
        <source>
%1 could not be kept: %2.</source>
        <translation>
%1: копию сохранить не удалось: %2.</translation>
    </message>
</context>
<context>
    <name>korbix::SecondStart</name>
    <message>
        <source>Close it first, or start this one with --dir on another folder.</source>
        <translation>Сначала закройте его или запустите этот с --dir на другой папке.</translation>
    </message>
    <message>
        <source>Korbix already runs on the folder %1 (%2).</source>
        <translation>Korbix уже работает с папкой %1 (%2).</translation>
    </message>
    <message>
        <source>
A second Korbix on it would write its library and sets over the first one&apos;s.

Bring that window to the front? (No quits this start.)</source>
        <translation>
Второй Korbix на ней записал бы свою фонотеку и сеты поверх файлов первого.

Показать то окно? («Нет» завершает этот запуск.)</translation>
    </message>
    <message>
        <source>%1 Its window does not answer (%2). %3</source>
        <translation>%1 Его окно не отвечает (%2). %3</translation>
    </message>
</context>
<context>
    <name>korbix::SetEditor</name>
    <message>
        <source>Sure of clear your set?</source>
        <translation>Очистить сет?</translation>
    </message>
    <message>
        <source>Set CLEAR</source>
        <translation>Очистка сета</translation>
    </message>
    <message>
        <source>Sure of save your set?</source>
        <translation>Сохранить сет?</translation>
    </message>
    <message>
        <source>Set Save</source>
        <translation>Сохранение сета</translation>
    </message>
    <message>
        <source>Sure of load saved set?</source>
        <translation>Загрузить сохранённый сет?</translation>
    </message>
    <message>
        <source>Set Load</source>
        <translation>Загрузка сета</translation>
    </message>
</context>
<context>
    <name>korbix::SetPlayer</name>
    <message>
        <source>Seeking CD...</source>
        <translation>Поиск на CD...</translation>
    </message>
    <message>
        <source>Transiting come...</source>
        <translation>Идёт переход...</translation>
    </message>
    <message>
        <source>playStart accuracy=</source>
        <translation>точность старта=</translation>
    </message>
    <message>
        <source>Breaked...</source>
        <translation>Прервано...</translation>
    </message>
    <message>
        <source>PlaySet done.</source>
        <translation>Сет сыгран.</translation>
    </message>
    <message>
        <source>TOO LATE! PlaySet breaked.</source>
        <translation>СЛИШКОМ ПОЗДНО! Сет прерван.</translation>
    </message>
    <message>
        <source>Playing entry left the set. PlaySet breaked.</source>
        <translation>Играющая запись убрана из сета. Сет прерван.</translation>
    </message>
    <message>
        <source>Insert disk &quot;%1&quot;</source>
        <translation>Вставьте диск «%1»</translation>
    </message>
    <message>
        <source>Thanx.</source>
        <translation>Спасибо.</translation>
    </message>
</context>
<context>
    <name>korbix::StepMarks</name>
    <message>
        <source>1 hour round the wheel</source>
        <translation>1 час по кругу квинт</translation>
    </message>
    <message>
        <source>%1 hours round the wheel</source>
        <translation>%1 ч по кругу квинт</translation>
    </message>
    <message>
        <source>, minor to major</source>
        <translation>, из минора в мажор</translation>
    </message>
    <message>
        <source>, major to minor</source>
        <translation>, из мажора в минор</translation>
    </message>
    <message>
        <source>Keys clash with the entry before: %1 %2 to %3 %4 (%5)</source>
        <translation>Тональность не сочетается с предыдущей записью: %1 %2 → %3 %4 (%5)</translation>
    </message>
    <message>
        <source>%1 LU against the entry before</source>
        <translation>%1 LU относительно предыдущей записи</translation>
    </message>
    <message>
        <source>%1 % in tempo against the entry before (%2 to %3 BPM)</source>
        <translation>%1 % темпа относительно предыдущей записи (с %2 до %3 BPM)</translation>
    </message>
</context>
<context>
    <name>korbix::SyncMenu</name>
    <message>
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>Plays the entry to the beat of the one before it</source>
        <translation>Играет запись в такт предыдущей</translation>
    </message>
    <message>
        <source>Sync settings</source>
        <translation>Настройки Sync</translation>
    </message>
    <message>
        <source>Back over %1 bar</source>
        <translation>Возврат к темпу за %1 такт</translation>
    </message>
    <message>
        <source>Back over %1 bars</source>
        <translation>Возврат к темпу за %1 такт.</translation>
    </message>
    <message>
        <source>Hold tempo</source>
        <translation>Держать темп</translation>
    </message>
    <message>
        <source>Key lock CD%1</source>
        <translation>Key lock CD%1</translation>
    </message>
</context>
<context>
    <name>korbix::TfAbout</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Hello, DJ! Mix your CDs.</source>
        <translation>Привет, диджей! Своди свои диски.</translation>
    </message>
    <message>
        <source>Korbix developers</source>
        <translation>Разработчики Korbix</translation>
    </message>
    <message>
        <source>Esc to close</source>
        <translation>Esc — закрыть</translation>
    </message>
</context>
<context>
    <name>korbix::TimeValues</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«%1» — не целое число</translation>
    </message>
</context>
<context>
    <name>korbix::TmainForm</name>
    <message>
        <source>Pre-listen transition</source>
        <translation>Прослушать переход</translation>
    </message>
    <message>
        <source>D O N &apos; T   W O R R Y,    B E    H A P P Y </source>
        <translation>Н Е  В О Л Н У Й С Я,  Б У Д Ь  С Ч А С Т Л И В </translation>
    </message>
    <message>
        <source>TrackName</source>
        <translation>Трек</translation>
    </message>
    <message>
        <source>DiskName</source>
        <translation>Диск</translation>
    </message>
    <message>
        <source>CDPlayer</source>
        <translation>Плеер</translation>
    </message>
    <message>
        <source>MixUp</source>
        <translation>Микс</translation>
    </message>
    <message>
        <source>CDLib</source>
        <translation>Фонотека</translation>
    </message>
    <message>
        <source>TrackNoLen</source>
        <translation>№ / длит.</translation>
    </message>
    <message>
        <source>PL</source>
        <translation>PL</translation>
    </message>
    <message>
        <source>ST</source>
        <translation>ST</translation>
    </message>
    <message>
        <source>II</source>
        <translation>II</translation>
    </message>
    <message>
        <source>EJ</source>
        <translation>EJ</translation>
    </message>
    <message>
        <source>||-||</source>
        <translation>||-||</translation>
    </message>
    <message>
        <source>CD-t</source>
        <translation>CD-t</translation>
    </message>
    <message>
        <source>&lt;place for WAV&apos;s&gt;</source>
        <translation>&lt;место для волны&gt;</translation>
    </message>
    <message>
        <source>lLDisk</source>
        <translation>ID диска</translation>
    </message>
    <message>
        <source>lLTrack</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source> Volumes </source>
        <translation> Громкость </translation>
    </message>
    <message>
        <source>CD1</source>
        <translation>CD1</translation>
    </message>
    <message>
        <source>CD2</source>
        <translation>CD2</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Мастер</translation>
    </message>
    <message>
        <source>SetName</source>
        <translation>Сет</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>--:--</source>
        <translation>--:--</translation>
    </message>
    <message>
        <source>remTime</source>
        <translation>остаток</translation>
    </message>
    <message>
        <source>deltaTicks</source>
        <translation>тики</translation>
    </message>
    <message>
        <source>Add from CD1</source>
        <translation>Добавить из CD1</translation>
    </message>
    <message>
        <source>Add from CD2</source>
        <translation>Добавить из CD2</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Look up names…</source>
        <translation>Найти названия…</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Играть</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>KL</source>
        <translation>KL</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Темп</translation>
    </message>
    <message>
        <source>The tempo fader&apos;s range, in % either way</source>
        <translation>Диапазон фейдера темпа, в % в обе стороны</translation>
    </message>
    <message>
        <source>Key lock: the key stays at any tempo</source>
        <translation>Key lock: тональность не меняется при любом темпе</translation>
    </message>
    <message>
        <source>Back to the disc&apos;s own tempo</source>
        <translation>Вернуть собственный темп диска</translation>
    </message>
</context>
<context>
    <name>korbix::TransitionPreview</name>
    <message>
        <source>No entry is selected to pre-listen</source>
        <translation>Не выбрана запись для предпрослушивания</translation>
    </message>
    <message>
        <source>The selected entry plays nothing from there</source>
        <translation>Выбранная запись ничего не играет с этого места</translation>
    </message>
    <message>
        <source>The next entry&apos;s disc did not answer in time</source>
        <translation>Диск следующей записи не ответил вовремя</translation>
    </message>
    <message>
        <source>The next entry cannot be started on the mix point</source>
        <translation>Следующую запись не удаётся запустить в точке микса</translation>
    </message>
</context>
<context>
    <name>korbix::VirtualDiscLoading</name>
    <message>
        <source>Put a disc image into CD%1</source>
        <translation>Вставить образ диска в CD%1</translation>
    </message>
    <message>
        <source>Korbix plays the machine&apos;s CD drives; start it with --virtual to play disc images.</source>
        <translation>Korbix играет на CD-приводах компьютера; запустите его с --virtual, чтобы играть образы дисков.</translation>
    </message>
    <message>
        <source>The set is playing on both drives.</source>
        <translation>Сет играет на обоих приводах.</translation>
    </message>
    <message>
        <source>No drive is idle: both are playing.</source>
        <translation>Свободного привода нет: оба играют.</translation>
    </message>
    <message>
        <source>%1
%2 was not opened.</source>
        <translation>%1
%2 не открыт.</translation>
    </message>
</context>
<context>
    <name>korbix::VolumeDecibels</name>
    <message>
        <source>silent</source>
        <translation>тишина</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 дБ</translation>
    </message>
</context>
<context>
    <name>korbix::WaveStrip</name>
    <message>
        <source>Selected entry&apos;s track</source>
        <translation>Трек выбранной записи</translation>
    </message>
    <message>
        <source>The whole track of the entry selected on the timeline: its waveform, its start, mix and end marks and where it plays. A double-click plays the set from there.</source>
        <translation>Весь трек записи, выбранной на шкале времени: его волна, метки начала, микса и конца и место воспроизведения. Двойной щелчок запускает сет с этого места.</translation>
    </message>
</context>
<context>
    <name>korbix::WaveformSources</name>
    <message>
        <source>An entry&apos;s disc is in no drive and on no shelf: nothing to pre-listen</source>
        <translation>Диска записи нет ни в приводе, ни на полке: прослушивать нечего</translation>
    </message>
    <message>
        <source>CD%1 is playing: its disc can be pre-listened only while the drive is idle</source>
        <translation>CD%1 играет: его диск можно прослушать, только пока привод свободен</translation>
    </message>
    <message>
        <source>An entry&apos;s disc cannot be read for the pre-listen</source>
        <translation>Диск записи не читается для предпрослушивания</translation>
    </message>
</context>
<context>
    <name>korbix::tSetMix</name>
    <message>
        <source>Set load error</source>
        <translation>Ошибка загрузки сета</translation>
    </message>
    <message>
        <source>Error writing CD-Set file!</source>
        <translation>Ошибка записи файла сета!</translation>
    </message>
    <message>
        <source>Oops...</source>
        <translation>Ой...</translation>
    </message>
    <message>
        <source>point %1 at (%2, %3) is now at (%4, %5)</source>
        <translation>точка %1 с (%2, %3) перенесена в (%4, %5)</translation>
    </message>
    <message>
        <source>%1 was not replaced: it could not be read when it was loaded, and could not be kept aside</source>
        <translation>%1 не заменён: при загрузке его не удалось прочитать и не удалось отложить</translation>
    </message>
    <message>
        <source>Cannot put the set together for %1</source>
        <translation>Не удаётся собрать сет для %1</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Не удаётся открыть файл %1</translation>
    </message>
    <message>
        <source>%1 could not be read.</source>
        <translation>%1 не удалось прочитать.</translation>
    </message>
    <message>
        <source>  entry %1 &quot;%2&quot;: %3</source>
        <translation>  запись %1 «%2»: %3</translation>
    </message>
    <message>
        <source>%1 holds marks no track can have; they were corrected:
%2
</source>
        <translation>В %1 есть метки, невозможные ни для какого трека; они исправлены:
%2
</translation>
    </message>
    <message>
        <source>Saving the set writes the corrected marks.</source>
        <translation>При сохранении сета будут записаны исправленные метки.</translation>
    </message>
    <message>
        <source>%1%2It has been kept as %3, so that the set saved when Korbix closes does not replace it.</source>
        <translation>%1%2Он сохранён как %3, чтобы сет, сохраняемый при закрытии Korbix, не заменил его.</translation>
    </message>
    <message>
        <source>%1%2It could not be kept aside either: it will not be replaced when Korbix closes.</source>
        <translation>%1%2Отложить его тоже не удалось: при закрытии Korbix он не будет заменён.</translation>
    </message>
    <message>
        <source>the set</source>
        <translation>сет</translation>
    </message>
    <message>
        <source>Cannot remove the old sync file %1</source>
        <translation>Не удаётся удалить старый файл синхронизации %1</translation>
    </message>
    <message>
        <source>it cannot be opened</source>
        <translation>его не удаётся открыть</translation>
    </message>
    <message>
        <source>it was written for a set of another length</source>
        <translation>он записан для сета другой длины</translation>
    </message>
    <message>
        <source>its Sync marks are on other tracks than the set&apos;s</source>
        <translation>его метки Sync стоят на других треках, чем в сете</translation>
    </message>
    <message>
        <source>%1 was ignored: %2. The set plays without its Sync marks.</source>
        <translation>%1 пропущен: %2. Сет играет без меток Sync.</translation>
    </message>
</context>
<context>
    <name>korbix::tSongShape</name>
    <message>
        <source>Entry %1: %2, %3</source>
        <translation>Запись %1: %2, %3</translation>
    </message>
    <message>
        <source>Plays from %1 of its track; the next entry starts at %2; it ends at %3. Shift-drag moves the marks, a double-click plays the set from here.</source>
        <translation>Играет с %1 своего трека; следующая запись вступает на %2; конец на %3. Перетаскивание с Shift двигает метки, двойной щелчок запускает сет отсюда.</translation>
    </message>
    <message>
        <source> It plays to the beat of the entry before it, its start moved by %1.</source>
        <translation> Играет в такт предыдущей записи, начало сдвинуто на %1.</translation>
    </message>
    <message>
        <source>%1%2 s</source>
        <translation>%1%2 с</translation>
    </message>
    <message>
        <source> Sync</source>
        <translation> Sync</translation>
    </message>
</context>
<context>
    <name>korbix::tVolumesDots</name>
    <message>
        <source>level %1, above full volume</source>
        <translation>уровень %1, выше полной громкости</translation>
    </message>
    <message>
        <source>Volume point %1</source>
        <translation>Точка громкости %1</translation>
    </message>
    <message>
        <source>At %1 of the track, %2. Drag it to shape the fade.</source>
        <translation>На %1 трека, %2. Перетащите, чтобы изменить затухание.</translation>
    </message>
</context>
</TS>
