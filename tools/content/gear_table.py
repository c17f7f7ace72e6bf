"""Weapons, hats, bracelets, capes and skins: one record per item, the only place each is described.

A record holds the item's name and text in every language and its look. The translations
(make_content.py), the configuration's cape colours (config_data.py), the skeleton's weapon skins,
hat and bracelet attachments and skin masks (tools/skeletons) and the item pictures (tools/art) are all
made from these records, so a name and the picture it stands for cannot drift apart. Prices and
stats stay with the rest of the balance in config_data.py, keyed by the same ids.

Looks:
  Weapon(shape, metal)                   a weapon drawn by the shape of that name in gear.py, in the
                                         metal (and fittings) of that name in gear.METALS; its tier
                                         (the id's number) sets its size and ornament
  Look(shape, colour, accent, gem=None)  a hat or bracelet drawn by the shape of that name in
                                         tools/skeletons/gear.py
  Cape(colours, length)                  the cape's colours (one, or two it fades between) and
                                         its length code
  Body(...)                              a skin: colours by part of the body (skin, top, legs, feet,
                                         belt, eye; a part not named keeps its own colour), the
                                         opacity of the figure (`alpha`, and `fade` for the lower
                                         legs), or `bones`: the figure drawn as a skeleton in that
                                         bone colour
"""
from collections import namedtuple

Item = namedtuple("Item", "id look en es de")


class Look(namedtuple("Look", "shape colour accent gem")):
    def __new__(cls, shape, colour, accent, gem=None):
        return super().__new__(cls, shape, colour, accent, gem)


Cape = namedtuple("Cape", "colours length")
Weapon = namedtuple("Weapon", "shape metal")


class Body(namedtuple("Body", "colours alpha fade bones")):
    def __new__(cls, alpha=1.0, fade=None, bones=None, **colours):
        return super().__new__(cls, colours, alpha, alpha if fade is None else fade, bones)


RARE_EN = " Rare: only the best packs hold it."
RARE_ES = " Raro: solo los mejores paquetes lo contienen."
RARE_DE = " Selten: Nur die besten Pakete enthalten ihn."

WEAPONS = [
    Item('fist1', Weapon("wraps", "cloth"),
         en=('Cloth Wraps', 'Simple wraps for bare fists. Short reach, but the spirits of the storm already listen.'),
         es=('Vendas de tela', 'Simples vendas para los puños. Poco alcance, pero los espíritus de la tormenta ya te escuchan.'),
         de=('Stoffbandagen', 'Einfache Bandagen für die bloßen Fäuste. Wenig Reichweite, doch die Geister des Sturms hören dir schon zu.')),
    Item('fist2', Weapon("gauntlet", "iron"),
         en=('Iron Knuckles', 'Heavy iron rings that crack armour and call lightning more often.'),
         es=('Nudilleras de hierro', 'Pesados anillos de hierro que rompen armaduras e invocan el relámpago más a menudo.'),
         de=('Eisenschlagringe', 'Schwere Eisenringe, die Rüstungen zerbrechen und öfter Blitze herbeirufen.')),
    Item('fist3', Weapon("claws", "gold"),
         en=('Tiger Claws', 'Curved claws for a fighter who strikes fast and first. Lightning and slow time at your fingertips.'),
         es=('Garras de tigre', 'Garras curvas para quien golpea rápido y primero. Relámpago y tiempo lento al alcance de tus dedos.'),
         de=('Tigerkrallen', 'Gebogene Krallen für Kämpfer, die schnell und zuerst zuschlagen. Blitz und Zeitlupe an deinen Fingerspitzen.')),
    Item('fist4', Weapon("gauntlet", "crimson"),
         en=('Thunder Gauntlets', 'Forged in a storm. No weapon calls lightning as often.'),
         es=('Guanteletes del trueno', 'Forjados en plena tormenta. Ningún arma invoca el relámpago tan a menudo.'),
         de=('Donnerhandschuhe', 'In einem Sturm geschmiedet. Keine Waffe ruft so oft Blitze herbei.')),
    Item('dagger1', Weapon("dagger", "iron"),
         en=('Twin Knives', 'A pair of plain knives, one for each hand. Quick hands gather more souls.'),
         es=('Cuchillos gemelos', 'Un par de cuchillos sencillos, uno en cada mano. Las manos rápidas recogen más almas.'),
         de=('Zwillingsmesser', 'Ein Paar schlichter Messer, eines für jede Hand. Flinke Hände sammeln mehr Seelen.')),
    Item('dagger2', Weapon("fangs", "steel"),
         en=('Fang Daggers', 'Serrated daggers that bite twice. They carry a spark of lightning and can slow time.'),
         es=('Dagas colmillo', 'Dagas dentadas que muerden dos veces. Llevan una chispa de relámpago y pueden ralentizar el tiempo.'),
         de=('Reißzahndolche', 'Gezackte Dolche, die zweimal zubeißen. Sie tragen einen Funken Blitz in sich und können die Zeit verlangsamen.')),
    Item('dagger3', Weapon("kris", "shadow"),
         en=('Shadow Kris', 'Wavy blades that drink from the shadows. Every kill pays richly.'),
         es=('Kris de sombra', 'Hojas onduladas que beben de las sombras. Cada enemigo abatido paga con creces.'),
         de=('Schattenkris', 'Gewellte Klingen, die aus den Schatten trinken. Jeder Sieg zahlt sich reich aus.')),
    Item('dagger4', Weapon("fangs", "crimson"),
         en=('Soul Reapers', 'The greediest blades ever forged. No weapon harvests more souls.'),
         es=('Segadoras de almas', 'Las hojas más codiciosas jamás forjadas. Ningún arma cosecha más almas.'),
         de=('Seelenschnitter', 'Die gierigsten Klingen, die je geschmiedet wurden. Keine Waffe erntet mehr Seelen.')),
    Item('sword1', Weapon("sword", "iron"),
         en=('Short Sword', "A soldier's blade: balanced, honest and with a fine reach. Swords are the masters of slow time."),
         es=('Espada corta', 'La hoja de un soldado: equilibrada, honrada y con buen alcance. Las espadas dominan el tiempo lento.'),
         de=('Kurzschwert', 'Die Klinge eines Soldaten: ausgewogen, ehrlich und mit guter Reichweite. Schwerter sind die Meister der Zeitlupe.')),
    Item('sword2', Weapon("katana", "steel"),
         en=('Katana', 'A curved blade folded a thousand times. Slow time answers its call sooner.'),
         es=('Katana', 'Una hoja curva plegada mil veces. El tiempo lento responde antes a su llamada.'),
         de=('Katana', 'Eine tausendfach gefaltete, gebogene Klinge. Die Zeitlupe folgt ihrem Ruf schneller.')),
    Item('sword3', Weapon("sword", "moon"),
         en=('Moonlight Blade', 'It shines even at night, and time itself seems to hold its breath.'),
         es=('Hoja de luz de luna', 'Brilla incluso de noche, y el propio tiempo parece contener el aliento.'),
         de=('Mondlichtklinge', 'Sie leuchtet selbst in der Nacht, und die Zeit scheint den Atem anzuhalten.')),
    Item('sword4', Weapon("sword", "crimson"),
         en=('Timebreaker', 'A legendary sword that bends the flow of time like no other.'),
         es=('Rompetiempos', 'Una espada legendaria que dobla el curso del tiempo como ninguna otra.'),
         de=('Zeitbrecher', 'Ein legendäres Schwert, das den Lauf der Zeit beugt wie kein anderes.')),
    Item('axe1', Weapon("axe", "iron"),
         en=('Hatchet', "A woodcutter's hatchet. Heavy and sturdy, it grows more than any other weapon with every upgrade."),
         es=('Hacha de mano', 'El hacha de un leñador. Pesada y robusta, mejora con cada nivel más que ningún otra arma.'),
         de=('Beil', 'Das Beil eines Holzfällers. Schwer und robust, wächst es mit jeder Verbesserung mehr als jede andere Waffe.')),
    Item('axe2', Weapon("axe", "steel"),
         en=('Bearded Axe', 'A northern axe with a long blade. Lightning follows its swing.'),
         es=('Hacha barbuda', 'Un hacha del norte de hoja larga. El relámpago sigue su tajo.'),
         de=('Bartaxt', 'Eine nordische Axt mit langer Klinge. Der Blitz folgt ihrem Schwung.')),
    Item('axe3', Weapon("axe", "gold"),
         en=('War Cleaver', 'Made for battlefields, not for forests. Nothing stands in its way.'),
         es=('Cuchilla de guerra', 'Hecha para el campo de batalla, no para el bosque. Nada se interpone en su camino.'),
         de=('Kriegsspalter', 'Für Schlachtfelder gemacht, nicht für Wälder. Nichts stellt sich ihm in den Weg.')),
    Item('axe4', Weapon("axe", "crimson"),
         en=('Stormsplitter', 'It splits the sky and calls the storm, and slow time obeys it too.'),
         es=('Partetormentas', 'Parte el cielo e invoca la tormenta, y también el tiempo lento la obedece.'),
         de=('Sturmspalter', 'Er spaltet den Himmel und ruft den Sturm, und auch die Zeitlupe gehorcht ihm.')),
    Item('polearm1', Weapon("staff", "bamboo"),
         en=('Bamboo Staff', 'A long staff of bamboo. The longest reach of its tier keeps enemies at a distance.'),
         es=('Bastón de bambú', 'Un largo bastón de bambú. El mayor alcance de su rango mantiene a raya a los enemigos.'),
         de=('Bambusstab', 'Ein langer Bambusstab. Die größte Reichweite seines Rangs hält Gegner auf Abstand.')),
    Item('polearm2', Weapon("polearm", "steel"),
         en=('Spear', 'A spear with an iron head. Strike first, and from further away.'),
         es=('Lanza', 'Una lanza con punta de hierro. Golpea primero y desde más lejos.'),
         de=('Speer', 'Ein Speer mit eiserner Spitze. Schlag zuerst zu, und aus größerer Entfernung.')),
    Item('polearm3', Weapon("polearm", "gold"),
         en=('Glaive', 'A broad blade on a long shaft that sweeps whole waves aside.'),
         es=('Guja', 'Una hoja ancha sobre un asta larga que barre oleadas enteras.'),
         de=('Glefe', 'Eine breite Klinge an einem langen Schaft, die ganze Wellen beiseitefegt.')),
    Item('polearm4', Weapon("polearm", "crimson"),
         en=('Dragon Halberd', 'The halberd of a dragon general. No weapon reaches further.'),
         es=('Alabarda del dragón', 'La alabarda de un general dragón. Ningún arma llega más lejos.'),
         de=('Drachenhellebarde', 'Die Hellebarde eines Drachengenerals. Keine Waffe reicht weiter.')),
]

HATS = [
    Item('hat0', None,
         en=('Bare Head', 'No hat, no protection. Train your reflexes to recover faster after a miss.'),
         es=('Cabeza descubierta', 'Sin sombrero no hay protección. Entrena tus reflejos para recuperarte antes tras un fallo.'),
         de=('Barhäuptig', 'Kein Hut, kein Schutz. Trainiere deine Reflexe, um dich nach einem Fehlschlag schneller zu erholen.')),
    Item('hat1', Look("straw_hat", "#e0bd5a", "#9c2a1e"),
         en=('Straw Hat', "A humble farmer's hat. It might just save your life once."),
         es=('Sombrero de paja', 'Un humilde sombrero de campesino. Quizá te salve la vida una vez.'),
         de=('Strohhut', 'Ein schlichter Bauernhut. Vielleicht rettet er dir einmal das Leben.')),
    Item('hat2', Look("leather_cap", "#7a4a2a", "#c9a66b"),
         en=('Leather Cap', 'Boiled leather, stitched tight. Light and reliable.'),
         es=('Gorro de cuero', 'Cuero cocido y bien cosido. Ligero y fiable.'),
         de=('Lederkappe', 'Gekochtes Leder, fest vernäht. Leicht und zuverlässig.')),
    Item('hat3', Look("kasa", "#b9a86a", "#6f7d3a"),
         en=('Bamboo Kasa', 'A wide bamboo hat that turns blades aside.'),
         es=('Kasa de bambú', 'Un ancho sombrero de bambú que desvía las hojas.'),
         de=('Bambus-Kasa', 'Ein breiter Bambushut, der Klingen ablenkt.')),
    Item('hat4', Look("helmet", "#8a9098", "#5d6269"),
         en=('Iron Helm', 'Heavy iron. It blocks often, but you recover slowly.'),
         es=('Yelmo de hierro', 'Hierro pesado. Bloquea a menudo, pero te recuperas despacio.'),
         de=('Eisenhelm', 'Schweres Eisen. Er blockt oft, doch du erholst dich langsam.')),
    Item('hat5', Look("hood", "#b8642a", "#7a3e16"),
         en=("Monk's Hood", 'A light hood for a calm mind. You are back on guard in a heartbeat.'),
         es=('Capucha de monje', 'Una capucha ligera para una mente serena. Vuelves a estar en guardia en un suspiro.'),
         de=('Mönchskapuze', 'Eine leichte Kapuze für einen ruhigen Geist. Du bist im Nu wieder kampfbereit.')),
    Item('hat6', Look("horned_helmet", "#2a2a32", "#e0b23c"),
         en=('Kabuto', 'The horned helmet of a warlord. Strong in every way.'),
         es=('Kabuto', 'El casco con cuernos de un señor de la guerra. Fuerte en todos los sentidos.'),
         de=('Kabuto', 'Der gehörnte Helm eines Kriegsherrn. In jeder Hinsicht stark.')),
    Item('hat7', Look("crown", "#e8bb3c", "#c8283a"),
         en=('Dragon Crown', 'Worn by the emperors of old. An unmatched block and a swift recovery.'),
         es=('Corona del dragón', 'La llevaban los antiguos emperadores. Un bloqueo sin igual y una recuperación veloz.'),
         de=('Drachenkrone', 'Von den Kaisern alter Zeit getragen. Ein unerreichter Block und eine rasche Erholung.')),
]

BRACELETS = [
    Item('bracelet0', None,
         en=('Bare Wrist', 'Nothing on your wrist but hope. Luck can still be trained.'),
         es=('Muñeca desnuda', 'Nada en la muñeca salvo esperanza. La suerte también se entrena.'),
         de=('Nacktes Handgelenk', 'Nichts am Handgelenk außer Hoffnung. Auch Glück lässt sich trainieren.')),
    Item('bracelet1', Look("cord", "#a8743c", "#e4c58a"),
         en=('Cord Bracelet', 'A braided cord from a village shrine. A little luck for the road.'),
         es=('Pulsera de cordel', 'Un cordel trenzado de un santuario de aldea. Un poco de suerte para el camino.'),
         de=('Kordelarmband', 'Eine geflochtene Kordel aus einem Dorfschrein. Ein wenig Glück für unterwegs.')),
    Item('bracelet2', Look("band", "#c8733a", "#8a4420"),
         en=('Copper Band', 'Warm copper that draws small fortunes.'),
         es=('Brazalete de cobre', 'Cobre cálido que atrae pequeñas fortunas.'),
         de=('Kupferreif', 'Warmes Kupfer, das kleines Glück anzieht.')),
    Item('bracelet3', Look("beads", "#efe6cf", "#6b5a40"),
         en=('Bone Beads', 'Beads carved from the bones of defeated beasts. Their spirits favour you.'),
         es=('Cuentas de hueso', 'Cuentas talladas en huesos de bestias vencidas. Sus espíritus te favorecen.'),
         de=('Knochenperlen', 'Perlen aus den Knochen besiegter Bestien. Ihre Geister sind dir wohlgesinnt.')),
    Item('bracelet4', Look("cuff", "#d4dae2", "#8e98a4"),
         en=('Silver Cuff', 'Polished silver, blessed by a wandering priest.'),
         es=('Brazal de plata', 'Plata pulida, bendecida por un sacerdote errante.'),
         de=('Silberspange', 'Poliertes Silber, von einem Wanderpriester gesegnet.')),
    Item('bracelet5', Look("bangle", "#2fa36b", "#9fe8c0"),
         en=('Jade Bangle', 'A bangle of pure jade. Fortune smiles on those who wear it.'),
         es=('Brazalete de jade', 'Un brazalete de jade puro. La fortuna sonríe a quien lo lleva.'),
         de=('Jadearmreif', 'Ein Armreif aus reiner Jade. Das Glück lächelt dem, der ihn trägt.')),
    Item('bracelet6', Look("bracer", "#e8bb3c", "#a87a18", gem="#d3263a"),
         en=('Golden Bracer', 'A bracer of solid gold. Packs seem to find their own way to you.'),
         es=('Brazal de oro', 'Un brazal de oro macizo. Los paquetes parecen encontrarte solos.'),
         de=('Goldene Armschiene', 'Eine Armschiene aus massivem Gold. Pakete scheinen dich von selbst zu finden.')),
    Item('bracelet7', Look("feathers", "#e8bb3c", "#ff6a1a", gem="#ffd23a"),
         en=('Phoenix Bracer', 'Phoenix feathers bound in gold. The luckiest charm there is.'),
         es=('Brazal del fénix', 'Plumas de fénix engastadas en oro. El amuleto más afortunado que existe.'),
         de=('Phönix-Armschiene', 'Phönixfedern, in Gold gefasst. Der glücklichste Talisman, den es gibt.')),
]

CAPES = [
    Item('cape0', Cape([], length=0),
         en=('No Cape', 'Travel light, with no cape at all.'),
         es=('Sin capa', 'Viaja ligero, sin capa alguna.'),
         de=('Kein Umhang', 'Reise mit leichtem Gepäck, ganz ohne Umhang.')),
    Item('cape1', Cape(["#B22222"], length=1),
         en=('Crimson Cape', 'A short cape, red as a battle cry.'),
         es=('Capa carmesí', 'Una capa corta, roja como un grito de guerra.'),
         de=('Karmesinumhang', 'Ein kurzer Umhang, rot wie ein Schlachtruf.')),
    Item('cape2', Cape(["#6E6E6E"], length=1),
         en=('Ash Cape', 'Grey as the ashes of a burnt village. Short and plain.'),
         es=('Capa de ceniza', 'Gris como las cenizas de una aldea quemada. Corta y sencilla.'),
         de=('Aschenumhang', 'Grau wie die Asche eines niedergebrannten Dorfes. Kurz und schlicht.')),
    Item('cape3', Cape(["#2E6B30"], length=1),
         en=('Forest Cape', 'The green of deep forests, where hunters hide.'),
         es=('Capa del bosque', 'El verde de los bosques profundos, donde se esconden los cazadores.'),
         de=('Waldumhang', 'Das Grün tiefer Wälder, in denen sich Jäger verbergen.')),
    Item('cape4', Cape(["#1F4E8C"], length=1),
         en=('Ocean Cape', 'Deep blue, like the sea at dusk.'),
         es=('Capa del océano', 'Azul profundo, como el mar al anochecer.'),
         de=('Ozeanumhang', 'Tiefblau wie das Meer in der Abenddämmerung.')),
    Item('cape5', Cape(["#E8772E", "#8B1E3F"], length=1),
         en=('Sunset Cape', 'Orange fading into wine red, like the last light of the day.'),
         es=('Capa del ocaso', 'Naranja que se funde en rojo vino, como la última luz del día.'),
         de=('Abendrotumhang', 'Orange, das in Weinrot übergeht, wie das letzte Licht des Tages.')),
    Item('cape6', Cape(["#F2EAD3"], length=2),
         en=('Ivory Cape', 'A longer cape of pale ivory silk.'),
         es=('Capa de marfil', 'Una capa más larga de seda color marfil.'),
         de=('Elfenbeinumhang', 'Ein längerer Umhang aus elfenbeinfarbener Seide.')),
    Item('cape7', Cape(["#1A1A40", "#000000"], length=2),
         en=('Midnight Cape', 'Night blue fading into black, made for those who strike unseen.'),
         es=('Capa de medianoche', 'Azul noche que se funde en negro, hecha para quienes golpean sin ser vistos.'),
         de=('Mitternachtsumhang', 'Nachtblau, das in Schwarz übergeht, für alle, die ungesehen zuschlagen.')),
    Item('cape8', Cape(["#FF4500", "#FFD700"], length=2),
         en=('Ember Cape', 'It flickers like a living flame.'),
         es=('Capa de ascuas', 'Parpadea como una llama viva.'),
         de=('Glutumhang', 'Er flackert wie eine lebendige Flamme.')),
    Item('cape9', Cape(["#BFEFFF", "#3A7BD5"], length=2),
         en=('Glacier Cape', 'Cold as the northern ice, and just as proud.'),
         es=('Capa glaciar', 'Fría como el hielo del norte, e igual de orgullosa.'),
         de=('Gletscherumhang', 'Kalt wie das Eis des Nordens, und ebenso stolz.')),
    Item('cape10', Cape(["#00A86B", "#0B3D2E"], length=2),
         en=('Jade Cape', 'Woven with threads of jade green. A sign of wealth.'),
         es=('Capa de jade', 'Tejida con hilos verde jade. Un signo de riqueza.'),
         de=('Jadeumhang', 'Mit jadegrünen Fäden gewebt. Ein Zeichen von Reichtum.')),
    Item('cape11', Cape(["#4B5D67", "#9AD1FF"], length=3),
         en=('Storm Cape', 'A long cape the colour of thunderclouds.'),
         es=('Capa de tormenta', 'Una capa larga del color de los nubarrones.'),
         de=('Sturmumhang', 'Ein langer Umhang in der Farbe von Gewitterwolken.')),
    Item('cape12', Cape(["#5B2A86", "#D4AF37"], length=3),
         en=('Royal Cape', 'A long cape of purple and gold, fit for a king of the arena.'),
         es=('Capa real', 'Una capa larga de púrpura y oro, digna de un rey de la arena.'),
         de=('Königsumhang', 'Ein langer Umhang aus Purpur und Gold, eines Königs der Arena würdig.')),
    Item('cape13', Cape(["#8A0303", "#1A0000"], length=3),
         en=('Blood Moon Cape', 'Dyed on the night of the blood moon. It trails behind you like a shadow.'),
         es=('Capa de luna de sangre', 'Teñida en la noche de la luna de sangre. Te sigue como una sombra.'),
         de=('Blutmondumhang', 'In der Nacht des Blutmonds gefärbt. Er folgt dir wie ein Schatten.')),
    Item('cape14', Cape(["#FFB000", "#C1121F"], length=3),
         en=('Phoenix Cape', 'A long, blazing cape that burns like the wings of a phoenix.'),
         es=('Capa del fénix', 'Una capa larga y deslumbrante que arde como las alas de un fénix.'),
         de=('Phönixumhang', 'Ein langer, lodernder Umhang, der wie die Schwingen eines Phönix brennt.')),
]

SKINS = [
    Item('skin0', Body(),
         en=('Wanderer', 'The plain look of a wandering fighter.'),
         es=('Vagabundo', 'El aspecto sencillo de un luchador errante.'),
         de=('Wanderer', 'Das schlichte Aussehen eines umherziehenden Kämpfers.')),
    Item('skin1', Body(skin="#a9a9a4", top="#5e5e5c", legs="#474745", feet="#2a2a29", belt="#8a8a86"),
         en=('Ashen', 'Skin grey with the dust of the road.'),
         es=('Ceniciento', 'Piel gris por el polvo del camino.'),
         de=('Aschgrau', 'Haut, grau vom Staub der Straße.')),
    Item('skin2', Body(skin="#b07a4a", top="#d8c08a", legs="#a08458", feet="#5a4028", belt="#8a3a22"),
         en=('Desert Walker', 'Sun-baked and tough as the desert.'),
         es=('Caminante del desierto', 'Curtido por el sol y duro como el desierto.'),
         de=('Wüstenwanderer', 'Sonnengegerbt und zäh wie die Wüste.')),
    Item('skin3', Body(skin="#8a7a9e", top="#3a1f4e", legs="#26163a", feet="#140c1e", belt="#7fbf4a"),
         en=('Nightshade', 'Dark as a poisonous flower at night.'),
         es=('Belladona', 'Oscuro como una flor venenosa en la noche.'),
         de=('Nachtschatten', 'Dunkel wie eine giftige Blume in der Nacht.')),
    Item('skin4', Body(skin="#e6eef6", top="#f4f8fc", legs="#c4d4e4", feet="#7a92aa", belt="#5aa0d8"),
         en=('Frostborn', 'Born in the snow, pale as the winter moon.'),
         es=('Hijo de la escarcha', 'Nacido en la nieve, pálido como la luna de invierno.'),
         de=('Frostgeboren', 'Im Schnee geboren, bleich wie der Wintermond.')),
    Item('skin5', Body(skin="#c8342a", top="#1e1e24", legs="#2a1a1a", feet="#141010", belt="#e0b23c", eye="#ffe14a"),
         en=('Crimson Oni', 'The red face of a mountain demon.'),
         es=('Oni carmesí', 'El rostro rojo de un demonio de las montañas.'),
         de=('Karmesin-Oni', 'Das rote Gesicht eines Bergdämons.')),
    Item('skin6', Body(skin="#e4f2fa", top="#d4e8f4", legs="#c4dcee", feet="#b4d0e8", belt="#a8c8e0", eye="#1c2a44", alpha=0.55, fade=0.28),
         en=('Ghost', 'A pale spirit that refuses to rest.' + RARE_EN),
         es=('Fantasma', 'Un espíritu pálido que se niega a descansar.' + RARE_ES),
         de=('Geist', 'Ein bleicher Geist, der keine Ruhe findet.' + RARE_DE)),
    Item('skin7', Body(skin="#e8b53a", top="#f2c648", legs="#c8921e", feet="#8c6210", belt="#fff0a0", eye="#5a3a08"),
         en=('Golden Warrior', 'Gleaming like a temple statue.' + RARE_EN),
         es=('Guerrero dorado', 'Reluce como la estatua de un templo.' + RARE_ES),
         de=('Goldener Krieger', 'Glänzend wie eine Tempelstatue.' + RARE_DE)),
    Item('skin8', Body(bones="#eee8d4"),
         en=('Skeleton', 'Nothing but bones and rage.' + RARE_EN),
         es=('Esqueleto', 'Solo huesos y furia.' + RARE_ES),
         de=('Skelett', 'Nichts als Knochen und Zorn.' + RARE_DE)),
]
GROUPS = {"weapons": WEAPONS, "hats": HATS, "bracelets": BRACELETS, "capes": CAPES, "skins": SKINS}


def texts(records):
    """id -> {language code: (name, description)}, the shape of the other text tables."""
    return {r.id: {"en": r.en, "es": r.es, "de": r.de} for r in records}


def looks(records):
    """id -> look of every record that is worn (the empty hat and bracelet have none)."""
    return {r.id: r.look for r in records if r.look is not None}
