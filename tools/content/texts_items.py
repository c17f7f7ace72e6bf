"""Names and descriptions of items, stats and stones, in every language.

Each entry: id -> {language: (name, description)}. The keys written to the
tables are id + "Name" and id + "Description".
"""

RARE_EN = " Rare: only the best packs hold it."
RARE_ES = " Raro: solo los mejores paquetes lo contienen."
RARE_DE = " Selten: Nur die besten Pakete enthalten ihn."

WEAPONS = {
    "fist1": {
        "en": ("Cloth Wraps", "Simple wraps for bare fists. Short reach, but the spirits of the storm already listen."),
        "es": ("Vendas de tela", "Simples vendas para los puños. Poco alcance, pero los espíritus de la tormenta ya te escuchan."),
        "de": ("Stoffbandagen", "Einfache Bandagen für die bloßen Fäuste. Wenig Reichweite, doch die Geister des Sturms hören dir schon zu."),
    },
    "fist2": {
        "en": ("Iron Knuckles", "Heavy iron rings that crack armour and call lightning more often."),
        "es": ("Nudilleras de hierro", "Pesados anillos de hierro que rompen armaduras e invocan el relámpago más a menudo."),
        "de": ("Eisenschlagringe", "Schwere Eisenringe, die Rüstungen zerbrechen und öfter Blitze herbeirufen."),
    },
    "fist3": {
        "en": ("Tiger Claws", "Curved claws for a fighter who strikes fast and first. Lightning and slow time at your fingertips."),
        "es": ("Garras de tigre", "Garras curvas para quien golpea rápido y primero. Relámpago y tiempo lento al alcance de tus dedos."),
        "de": ("Tigerkrallen", "Gebogene Krallen für Kämpfer, die schnell und zuerst zuschlagen. Blitz und Zeitlupe an deinen Fingerspitzen."),
    },
    "fist4": {
        "en": ("Thunder Gauntlets", "Forged in a storm. No weapon calls lightning as often."),
        "es": ("Guanteletes del trueno", "Forjados en plena tormenta. Ningún arma invoca el relámpago tan a menudo."),
        "de": ("Donnerhandschuhe", "In einem Sturm geschmiedet. Keine Waffe ruft so oft Blitze herbei."),
    },
    "dagger1": {
        "en": ("Twin Knives", "A pair of plain knives, one for each hand. Quick hands gather more souls."),
        "es": ("Cuchillos gemelos", "Un par de cuchillos sencillos, uno en cada mano. Las manos rápidas recogen más almas."),
        "de": ("Zwillingsmesser", "Ein Paar schlichter Messer, eines für jede Hand. Flinke Hände sammeln mehr Seelen."),
    },
    "dagger2": {
        "en": ("Fang Daggers", "Serrated daggers that bite twice. They carry a spark of lightning and can slow time."),
        "es": ("Dagas colmillo", "Dagas dentadas que muerden dos veces. Llevan una chispa de relámpago y pueden ralentizar el tiempo."),
        "de": ("Reißzahndolche", "Gezackte Dolche, die zweimal zubeißen. Sie tragen einen Funken Blitz in sich und können die Zeit verlangsamen."),
    },
    "dagger3": {
        "en": ("Shadow Kris", "Wavy blades that drink from the shadows. Every kill pays richly."),
        "es": ("Kris de sombra", "Hojas onduladas que beben de las sombras. Cada enemigo abatido paga con creces."),
        "de": ("Schattenkris", "Gewellte Klingen, die aus den Schatten trinken. Jeder Sieg zahlt sich reich aus."),
    },
    "dagger4": {
        "en": ("Soul Reapers", "The greediest blades ever forged. No weapon harvests more souls."),
        "es": ("Segadoras de almas", "Las hojas más codiciosas jamás forjadas. Ningún arma cosecha más almas."),
        "de": ("Seelenschnitter", "Die gierigsten Klingen, die je geschmiedet wurden. Keine Waffe erntet mehr Seelen."),
    },
    "sword1": {
        "en": ("Short Sword", "A soldier's blade: balanced, honest and with a fine reach. Swords are the masters of slow time."),
        "es": ("Espada corta", "La hoja de un soldado: equilibrada, honrada y con buen alcance. Las espadas dominan el tiempo lento."),
        "de": ("Kurzschwert", "Die Klinge eines Soldaten: ausgewogen, ehrlich und mit guter Reichweite. Schwerter sind die Meister der Zeitlupe."),
    },
    "sword2": {
        "en": ("Katana", "A curved blade folded a thousand times. Slow time answers its call sooner."),
        "es": ("Katana", "Una hoja curva plegada mil veces. El tiempo lento responde antes a su llamada."),
        "de": ("Katana", "Eine tausendfach gefaltete, gebogene Klinge. Die Zeitlupe folgt ihrem Ruf schneller."),
    },
    "sword3": {
        "en": ("Moonlight Blade", "It shines even at night, and time itself seems to hold its breath."),
        "es": ("Hoja de luz de luna", "Brilla incluso de noche, y el propio tiempo parece contener el aliento."),
        "de": ("Mondlichtklinge", "Sie leuchtet selbst in der Nacht, und die Zeit scheint den Atem anzuhalten."),
    },
    "sword4": {
        "en": ("Timebreaker", "A legendary sword that bends the flow of time like no other."),
        "es": ("Rompetiempos", "Una espada legendaria que dobla el curso del tiempo como ninguna otra."),
        "de": ("Zeitbrecher", "Ein legendäres Schwert, das den Lauf der Zeit beugt wie kein anderes."),
    },
    "axe1": {
        "en": ("Hatchet", "A woodcutter's hatchet. Heavy and sturdy, it grows more than any other weapon with every upgrade."),
        "es": ("Hacha de mano", "El hacha de un leñador. Pesada y robusta, mejora con cada nivel más que ningún otra arma."),
        "de": ("Beil", "Das Beil eines Holzfällers. Schwer und robust, wächst es mit jeder Verbesserung mehr als jede andere Waffe."),
    },
    "axe2": {
        "en": ("Bearded Axe", "A northern axe with a long blade. Lightning follows its swing."),
        "es": ("Hacha barbuda", "Un hacha del norte de hoja larga. El relámpago sigue su tajo."),
        "de": ("Bartaxt", "Eine nordische Axt mit langer Klinge. Der Blitz folgt ihrem Schwung."),
    },
    "axe3": {
        "en": ("War Cleaver", "Made for battlefields, not for forests. Nothing stands in its way."),
        "es": ("Cuchilla de guerra", "Hecha para el campo de batalla, no para el bosque. Nada se interpone en su camino."),
        "de": ("Kriegsspalter", "Für Schlachtfelder gemacht, nicht für Wälder. Nichts stellt sich ihm in den Weg."),
    },
    "axe4": {
        "en": ("Stormsplitter", "It splits the sky and calls the storm, and slow time obeys it too."),
        "es": ("Partetormentas", "Parte el cielo e invoca la tormenta, y también el tiempo lento la obedece."),
        "de": ("Sturmspalter", "Er spaltet den Himmel und ruft den Sturm, und auch die Zeitlupe gehorcht ihm."),
    },
    "polearm1": {
        "en": ("Bamboo Staff", "A long staff of bamboo. The longest reach of its tier keeps enemies at a distance."),
        "es": ("Bastón de bambú", "Un largo bastón de bambú. El mayor alcance de su rango mantiene a raya a los enemigos."),
        "de": ("Bambusstab", "Ein langer Bambusstab. Die größte Reichweite seines Rangs hält Gegner auf Abstand."),
    },
    "polearm2": {
        "en": ("Spear", "A spear with an iron head. Strike first, and from further away."),
        "es": ("Lanza", "Una lanza con punta de hierro. Golpea primero y desde más lejos."),
        "de": ("Speer", "Ein Speer mit eiserner Spitze. Schlag zuerst zu, und aus größerer Entfernung."),
    },
    "polearm3": {
        "en": ("Glaive", "A broad blade on a long shaft that sweeps whole waves aside."),
        "es": ("Guja", "Una hoja ancha sobre un asta larga que barre oleadas enteras."),
        "de": ("Glefe", "Eine breite Klinge an einem langen Schaft, die ganze Wellen beiseitefegt."),
    },
    "polearm4": {
        "en": ("Dragon Halberd", "The halberd of a dragon general. No weapon reaches further."),
        "es": ("Alabarda del dragón", "La alabarda de un general dragón. Ningún arma llega más lejos."),
        "de": ("Drachenhellebarde", "Die Hellebarde eines Drachengenerals. Keine Waffe reicht weiter."),
    },
}

HATS = {
    "hat0": {
        "en": ("Bare Head", "No hat, no protection. Train your reflexes to recover faster after a miss."),
        "es": ("Cabeza descubierta", "Sin sombrero no hay protección. Entrena tus reflejos para recuperarte antes tras un fallo."),
        "de": ("Barhäuptig", "Kein Hut, kein Schutz. Trainiere deine Reflexe, um dich nach einem Fehlschlag schneller zu erholen."),
    },
    "hat1": {
        "en": ("Straw Hat", "A humble farmer's hat. It might just save your life once."),
        "es": ("Sombrero de paja", "Un humilde sombrero de campesino. Quizá te salve la vida una vez."),
        "de": ("Strohhut", "Ein schlichter Bauernhut. Vielleicht rettet er dir einmal das Leben."),
    },
    "hat2": {
        "en": ("Leather Cap", "Boiled leather, stitched tight. Light and reliable."),
        "es": ("Gorro de cuero", "Cuero cocido y bien cosido. Ligero y fiable."),
        "de": ("Lederkappe", "Gekochtes Leder, fest vernäht. Leicht und zuverlässig."),
    },
    "hat3": {
        "en": ("Bamboo Kasa", "A wide bamboo hat that turns blades aside."),
        "es": ("Kasa de bambú", "Un ancho sombrero de bambú que desvía las hojas."),
        "de": ("Bambus-Kasa", "Ein breiter Bambushut, der Klingen ablenkt."),
    },
    "hat4": {
        "en": ("Iron Helm", "Heavy iron. It blocks often, but you recover slowly."),
        "es": ("Yelmo de hierro", "Hierro pesado. Bloquea a menudo, pero te recuperas despacio."),
        "de": ("Eisenhelm", "Schweres Eisen. Er blockt oft, doch du erholst dich langsam."),
    },
    "hat5": {
        "en": ("Monk's Hood", "A light hood for a calm mind. You are back on guard in a heartbeat."),
        "es": ("Capucha de monje", "Una capucha ligera para una mente serena. Vuelves a estar en guardia en un suspiro."),
        "de": ("Mönchskapuze", "Eine leichte Kapuze für einen ruhigen Geist. Du bist im Nu wieder kampfbereit."),
    },
    "hat6": {
        "en": ("Kabuto", "The horned helmet of a warlord. Strong in every way."),
        "es": ("Kabuto", "El casco con cuernos de un señor de la guerra. Fuerte en todos los sentidos."),
        "de": ("Kabuto", "Der gehörnte Helm eines Kriegsherrn. In jeder Hinsicht stark."),
    },
    "hat7": {
        "en": ("Dragon Crown", "Worn by the emperors of old. An unmatched block and a swift recovery."),
        "es": ("Corona del dragón", "La llevaban los antiguos emperadores. Un bloqueo sin igual y una recuperación veloz."),
        "de": ("Drachenkrone", "Von den Kaisern alter Zeit getragen. Ein unerreichter Block und eine rasche Erholung."),
    },
}

BRACELETS = {
    "bracelet0": {
        "en": ("Bare Wrist", "Nothing on your wrist but hope. Luck can still be trained."),
        "es": ("Muñeca desnuda", "Nada en la muñeca salvo esperanza. La suerte también se entrena."),
        "de": ("Nacktes Handgelenk", "Nichts am Handgelenk außer Hoffnung. Auch Glück lässt sich trainieren."),
    },
    "bracelet1": {
        "en": ("Cord Bracelet", "A braided cord from a village shrine. A little luck for the road."),
        "es": ("Pulsera de cordel", "Un cordel trenzado de un santuario de aldea. Un poco de suerte para el camino."),
        "de": ("Kordelarmband", "Eine geflochtene Kordel aus einem Dorfschrein. Ein wenig Glück für unterwegs."),
    },
    "bracelet2": {
        "en": ("Copper Band", "Warm copper that draws small fortunes."),
        "es": ("Brazalete de cobre", "Cobre cálido que atrae pequeñas fortunas."),
        "de": ("Kupferreif", "Warmes Kupfer, das kleines Glück anzieht."),
    },
    "bracelet3": {
        "en": ("Bone Beads", "Beads carved from the bones of defeated beasts. Their spirits favour you."),
        "es": ("Cuentas de hueso", "Cuentas talladas en huesos de bestias vencidas. Sus espíritus te favorecen."),
        "de": ("Knochenperlen", "Perlen aus den Knochen besiegter Bestien. Ihre Geister sind dir wohlgesinnt."),
    },
    "bracelet4": {
        "en": ("Silver Cuff", "Polished silver, blessed by a wandering priest."),
        "es": ("Brazal de plata", "Plata pulida, bendecida por un sacerdote errante."),
        "de": ("Silberspange", "Poliertes Silber, von einem Wanderpriester gesegnet."),
    },
    "bracelet5": {
        "en": ("Jade Bangle", "A bangle of pure jade. Fortune smiles on those who wear it."),
        "es": ("Brazalete de jade", "Un brazalete de jade puro. La fortuna sonríe a quien lo lleva."),
        "de": ("Jadearmreif", "Ein Armreif aus reiner Jade. Das Glück lächelt dem, der ihn trägt."),
    },
    "bracelet6": {
        "en": ("Golden Bracer", "A bracer of solid gold. Packs seem to find their own way to you."),
        "es": ("Brazal de oro", "Un brazal de oro macizo. Los paquetes parecen encontrarte solos."),
        "de": ("Goldene Armschiene", "Eine Armschiene aus massivem Gold. Pakete scheinen dich von selbst zu finden."),
    },
    "bracelet7": {
        "en": ("Phoenix Bracer", "Phoenix feathers bound in gold. The luckiest charm there is."),
        "es": ("Brazal del fénix", "Plumas de fénix engastadas en oro. El amuleto más afortunado que existe."),
        "de": ("Phönix-Armschiene", "Phönixfedern, in Gold gefasst. Der glücklichste Talisman, den es gibt."),
    },
}

CAPES = {
    "cape0": {
        "en": ("No Cape", "Travel light, with no cape at all."),
        "es": ("Sin capa", "Viaja ligero, sin capa alguna."),
        "de": ("Kein Umhang", "Reise mit leichtem Gepäck, ganz ohne Umhang."),
    },
    "cape1": {
        "en": ("Crimson Cape", "A short cape, red as a battle cry."),
        "es": ("Capa carmesí", "Una capa corta, roja como un grito de guerra."),
        "de": ("Karmesinumhang", "Ein kurzer Umhang, rot wie ein Schlachtruf."),
    },
    "cape2": {
        "en": ("Ash Cape", "Grey as the ashes of a burnt village. Short and plain."),
        "es": ("Capa de ceniza", "Gris como las cenizas de una aldea quemada. Corta y sencilla."),
        "de": ("Aschenumhang", "Grau wie die Asche eines niedergebrannten Dorfes. Kurz und schlicht."),
    },
    "cape3": {
        "en": ("Forest Cape", "The green of deep forests, where hunters hide."),
        "es": ("Capa del bosque", "El verde de los bosques profundos, donde se esconden los cazadores."),
        "de": ("Waldumhang", "Das Grün tiefer Wälder, in denen sich Jäger verbergen."),
    },
    "cape4": {
        "en": ("Ocean Cape", "Deep blue, like the sea at dusk."),
        "es": ("Capa del océano", "Azul profundo, como el mar al anochecer."),
        "de": ("Ozeanumhang", "Tiefblau wie das Meer in der Abenddämmerung."),
    },
    "cape5": {
        "en": ("Sunset Cape", "Orange fading into wine red, like the last light of the day."),
        "es": ("Capa del ocaso", "Naranja que se funde en rojo vino, como la última luz del día."),
        "de": ("Abendrotumhang", "Orange, das in Weinrot übergeht, wie das letzte Licht des Tages."),
    },
    "cape6": {
        "en": ("Ivory Cape", "A longer cape of pale ivory silk."),
        "es": ("Capa de marfil", "Una capa más larga de seda color marfil."),
        "de": ("Elfenbeinumhang", "Ein längerer Umhang aus elfenbeinfarbener Seide."),
    },
    "cape7": {
        "en": ("Midnight Cape", "Night blue fading into black, made for those who strike unseen."),
        "es": ("Capa de medianoche", "Azul noche que se funde en negro, hecha para quienes golpean sin ser vistos."),
        "de": ("Mitternachtsumhang", "Nachtblau, das in Schwarz übergeht, für alle, die ungesehen zuschlagen."),
    },
    "cape8": {
        "en": ("Ember Cape", "It flickers like a living flame."),
        "es": ("Capa de ascuas", "Parpadea como una llama viva."),
        "de": ("Glutumhang", "Er flackert wie eine lebendige Flamme."),
    },
    "cape9": {
        "en": ("Glacier Cape", "Cold as the northern ice, and just as proud."),
        "es": ("Capa glaciar", "Fría como el hielo del norte, e igual de orgullosa."),
        "de": ("Gletscherumhang", "Kalt wie das Eis des Nordens, und ebenso stolz."),
    },
    "cape10": {
        "en": ("Jade Cape", "Woven with threads of jade green. A sign of wealth."),
        "es": ("Capa de jade", "Tejida con hilos verde jade. Un signo de riqueza."),
        "de": ("Jadeumhang", "Mit jadegrünen Fäden gewebt. Ein Zeichen von Reichtum."),
    },
    "cape11": {
        "en": ("Storm Cape", "A long cape the colour of thunderclouds."),
        "es": ("Capa de tormenta", "Una capa larga del color de los nubarrones."),
        "de": ("Sturmumhang", "Ein langer Umhang in der Farbe von Gewitterwolken."),
    },
    "cape12": {
        "en": ("Royal Cape", "A long cape of purple and gold, fit for a king of the arena."),
        "es": ("Capa real", "Una capa larga de púrpura y oro, digna de un rey de la arena."),
        "de": ("Königsumhang", "Ein langer Umhang aus Purpur und Gold, eines Königs der Arena würdig."),
    },
    "cape13": {
        "en": ("Blood Moon Cape", "Dyed on the night of the blood moon. It trails behind you like a shadow."),
        "es": ("Capa de luna de sangre", "Teñida en la noche de la luna de sangre. Te sigue como una sombra."),
        "de": ("Blutmondumhang", "In der Nacht des Blutmonds gefärbt. Er folgt dir wie ein Schatten."),
    },
    "cape14": {
        "en": ("Phoenix Cape", "A long, blazing cape that burns like the wings of a phoenix."),
        "es": ("Capa del fénix", "Una capa larga y deslumbrante que arde como las alas de un fénix."),
        "de": ("Phönixumhang", "Ein langer, lodernder Umhang, der wie die Schwingen eines Phönix brennt."),
    },
}

SKINS = {
    "skin0": {
        "en": ("Wanderer", "The plain look of a wandering fighter."),
        "es": ("Vagabundo", "El aspecto sencillo de un luchador errante."),
        "de": ("Wanderer", "Das schlichte Aussehen eines umherziehenden Kämpfers."),
    },
    "skin1": {
        "en": ("Ashen", "Skin grey with the dust of the road."),
        "es": ("Ceniciento", "Piel gris por el polvo del camino."),
        "de": ("Aschgrau", "Haut, grau vom Staub der Straße."),
    },
    "skin2": {
        "en": ("Desert Walker", "Sun-baked and tough as the desert."),
        "es": ("Caminante del desierto", "Curtido por el sol y duro como el desierto."),
        "de": ("Wüstenwanderer", "Sonnengegerbt und zäh wie die Wüste."),
    },
    "skin3": {
        "en": ("Nightshade", "Dark as a poisonous flower at night."),
        "es": ("Belladona", "Oscuro como una flor venenosa en la noche."),
        "de": ("Nachtschatten", "Dunkel wie eine giftige Blume in der Nacht."),
    },
    "skin4": {
        "en": ("Frostborn", "Born in the snow, pale as the winter moon."),
        "es": ("Hijo de la escarcha", "Nacido en la nieve, pálido como la luna de invierno."),
        "de": ("Frostgeboren", "Im Schnee geboren, bleich wie der Wintermond."),
    },
    "skin5": {
        "en": ("Crimson Oni", "The red face of a mountain demon."),
        "es": ("Oni carmesí", "El rostro rojo de un demonio de las montañas."),
        "de": ("Karmesin-Oni", "Das rote Gesicht eines Bergdämons."),
    },
    "skin6": {
        "en": ("Ghost", "A pale spirit that refuses to rest." + RARE_EN),
        "es": ("Fantasma", "Un espíritu pálido que se niega a descansar." + RARE_ES),
        "de": ("Geist", "Ein bleicher Geist, der keine Ruhe findet." + RARE_DE),
    },
    "skin7": {
        "en": ("Golden Warrior", "Gleaming like a temple statue." + RARE_EN),
        "es": ("Guerrero dorado", "Reluce como la estatua de un templo." + RARE_ES),
        "de": ("Goldener Krieger", "Glänzend wie eine Tempelstatue." + RARE_DE),
    },
    "skin8": {
        "en": ("Skeleton", "Nothing but bones and rage." + RARE_EN),
        "es": ("Esqueleto", "Solo huesos y furia." + RARE_ES),
        "de": ("Skelett", "Nichts als Knochen und Zorn." + RARE_DE),
    },
}

POSES = {
    "VictoryPose0": {
        "en": ("Raised Fist", "Raise your fist to the sky. Simple and proud."),
        "es": ("Puño en alto", "Alza el puño al cielo. Sencillo y orgulloso."),
        "de": ("Erhobene Faust", "Reck die Faust in den Himmel. Schlicht und stolz."),
    },
    "VictoryPose1": {
        "en": ("Salute", "A warrior's salute to a worthy rival."),
        "es": ("Saludo", "El saludo de un guerrero a un rival digno."),
        "de": ("Gruß", "Der Gruß eines Kriegers an einen würdigen Gegner."),
    },
    "VictoryPose2": {
        "en": ("Triumph", "Both arms to the sky. Let the crowd roar."),
        "es": ("Triunfo", "Los dos brazos al cielo. Que ruja el público."),
        "de": ("Triumph", "Beide Arme in den Himmel. Lass die Menge toben."),
    },
    "VictoryPose3": {
        "en": ("Deep Bow", "A deep, respectful bow. True masters stay humble."),
        "es": ("Reverencia", "Una reverencia profunda y respetuosa. Los verdaderos maestros son humildes."),
        "de": ("Tiefe Verbeugung", "Eine tiefe, respektvolle Verbeugung. Wahre Meister bleiben bescheiden."),
    },
    "VictoryPose4": {
        "en": ("Come At Me", "Arms wide open: dare your rival to try again."),
        "es": ("Ven a por mí", "Brazos abiertos: reta a tu rival a intentarlo otra vez."),
        "de": ("Komm doch her", "Die Arme weit offen: Fordere deinen Gegner heraus, es noch einmal zu versuchen."),
    },
    "VictoryPose5": {
        "en": ("Taunting Dance", "Dance around your rival, who slumps to the ground in despair."),
        "es": ("Baile burlón", "Baila alrededor de tu rival, que se desploma en el suelo desesperado."),
        "de": ("Spottender Tanz", "Tanz um deinen Gegner herum, der verzweifelt zu Boden sinkt."),
    },
}

STATS = {
    "range": {
        "en": ("Range", "How far you dash toward an enemy. A longer dash catches enemies from further away."),
        "es": ("Alcance", "Lo lejos que te lanzas hacia un enemigo. Con más alcance atrapas a los enemigos desde más lejos."),
        "de": ("Reichweite", "Wie weit du auf einen Gegner zustürmst. Mit mehr Reichweite erwischst du Gegner aus größerer Entfernung."),
    },
    "soulFactor": {
        "en": ("Soul Harvest", "Multiplies the souls you earn for every kill."),
        "es": ("Cosecha de almas", "Multiplica las almas que ganas con cada enemigo abatido."),
        "de": ("Seelenernte", "Vervielfacht die Seelen, die du für jeden besiegten Gegner erhältst."),
    },
    "shock": {
        "en": ("Lightning", "Tap when it is ready to strike every enemy on screen with lightning. The higher the value, the sooner it recharges; at 0 the weapon has no lightning."),
        "es": ("Relámpago", "Cuando esté listo, toca para fulminar con un relámpago a todos los enemigos en pantalla. Cuanto mayor es el valor, antes se recarga; con 0 el arma no tiene relámpago."),
        "de": ("Blitz", "Tippe, sobald er bereit ist, um alle Gegner auf dem Bildschirm mit einem Blitz zu treffen. Je höher der Wert, desto schneller lädt er sich auf; bei 0 hat die Waffe keinen Blitz."),
    },
    "slowTime": {
        "en": ("Slow Time", "Tap when it is ready to slow time for seven seconds. The higher the value, the sooner it recharges; at 0 the weapon cannot slow time."),
        "es": ("Tiempo lento", "Cuando esté listo, toca para ralentizar el tiempo durante siete segundos. Cuanto mayor es el valor, antes se recarga; con 0 el arma no puede ralentizar el tiempo."),
        "de": ("Zeitlupe", "Tippe, sobald sie bereit ist, um die Zeit sieben Sekunden lang zu verlangsamen. Je höher der Wert, desto schneller lädt sie sich auf; bei 0 kann die Waffe die Zeit nicht verlangsamen."),
    },
    "block": {
        "en": ("Block", "Chance, in percent, that your hat takes a deadly blow for you and strikes the attacker with lightning. A hat blocks only once per fight."),
        "es": ("Bloqueo", "Probabilidad, en porcentaje, de que tu sombrero reciba por ti un golpe mortal y fulmine al atacante con un rayo. Un sombrero solo bloquea una vez por combate."),
        "de": ("Abwehr", "Chance in Prozent, dass dein Hut einen tödlichen Schlag für dich abfängt und den Angreifer mit einem Blitz trifft. Ein Hut blockt nur einmal pro Kampf."),
    },
    "recovery": {
        "en": ("Recovery", "How fast you are back on guard after a missed strike. Higher is faster."),
        "es": ("Recuperación", "Lo rápido que vuelves a estar en guardia tras fallar un golpe. Cuanto más alto, más rápido."),
        "de": ("Erholung", "Wie schnell du nach einem verfehlten Schlag wieder kampfbereit bist. Je höher, desto schneller."),
    },
    "luck": {
        "en": ("Luck", "Raises your chance to win a free pack after a survival run or a duel."),
        "es": ("Suerte", "Aumenta tu probabilidad de ganar un paquete gratis tras una partida de supervivencia o un duelo."),
        "de": ("Glück", "Erhöht deine Chance, nach einem Überlebenskampf oder einem Duell ein Gratis-Paket zu gewinnen."),
    },
}

STONES = {
    "soulStone": {
        "en": ("Soul Stone", "Doubles the souls you earn for every kill in one survival run."),
        "es": ("Piedra de almas", "Duplica las almas que ganas con cada enemigo abatido durante una partida de supervivencia."),
        "de": ("Seelenstein", "Verdoppelt die Seelen, die du in einem Überlebenskampf für jeden besiegten Gegner erhältst."),
    },
    "scoreStone": {
        "en": ("Score Stone", "Every kill scores a quarter more points in one survival run."),
        "es": ("Piedra de puntos", "Cada enemigo abatido da un cuarto más de puntos durante una partida de supervivencia."),
        "de": ("Punktestein", "Jeder besiegte Gegner bringt in einem Überlebenskampf ein Viertel mehr Punkte."),
    },
    "moonStone": {
        "en": ("Moon Stone", "A pale keepsake found in packs. Collectors treasure it."),
        "es": ("Piedra lunar", "Un recuerdo pálido que se encuentra en los paquetes. Los coleccionistas lo atesoran."),
        "de": ("Mondstein", "Ein bleiches Andenken aus den Paketen. Sammler hüten es wie einen Schatz."),
    },
    "sunStone": {
        "en": ("Sun Stone", "A warm keepsake found in packs. Collectors treasure it."),
        "es": ("Piedra solar", "Un recuerdo cálido que se encuentra en los paquetes. Los coleccionistas lo atesoran."),
        "de": ("Sonnenstein", "Ein warmes Andenken aus den Paketen. Sammler hüten es wie einen Schatz."),
    },
    "progressStone": {
        "en": ("Progress Stone", "Offered before a survival run. Spend it to mark your resolve for the fight ahead."),
        "es": ("Piedra del progreso", "Se ofrece antes de una partida de supervivencia. Úsala para sellar tu determinación ante el combate."),
        "de": ("Fortschrittsstein", "Wird vor einem Überlebenskampf angeboten. Setze ihn ein, um deine Entschlossenheit für den Kampf zu besiegeln."),
    },
    "ironStone": {
        "en": ("Iron Stone", "Upgrades fist weapons and hats. Above level 3, only stones can upgrade."),
        "es": ("Piedra de hierro", "Mejora las armas de puño y los sombreros. Por encima del nivel 3, solo las piedras pueden mejorar."),
        "de": ("Eisenstein", "Verbessert Faustwaffen und Hüte. Über Stufe 3 verbessern nur noch Steine."),
    },
    "fangStone": {
        "en": ("Fang Stone", "Upgrades daggers and bracelets. Above level 3, only stones can upgrade."),
        "es": ("Piedra colmillo", "Mejora las dagas y los brazaletes. Por encima del nivel 3, solo las piedras pueden mejorar."),
        "de": ("Reißzahnstein", "Verbessert Dolche und Armbänder. Über Stufe 3 verbessern nur noch Steine."),
    },
    "steelStone": {
        "en": ("Steel Stone", "Upgrades swords. Above level 3, only stones can upgrade."),
        "es": ("Piedra de acero", "Mejora las espadas. Por encima del nivel 3, solo las piedras pueden mejorar."),
        "de": ("Stahlstein", "Verbessert Schwerter. Über Stufe 3 verbessern nur noch Steine."),
    },
    "thunderStone": {
        "en": ("Thunder Stone", "Upgrades axes. Above level 3, only stones can upgrade."),
        "es": ("Piedra del trueno", "Mejora las hachas. Por encima del nivel 3, solo las piedras pueden mejorar."),
        "de": ("Donnerstein", "Verbessert Äxte. Über Stufe 3 verbessern nur noch Steine."),
    },
    "ascensionStone": {
        "en": ("Ascension Stone", "Unlocks the next tier of a weapon. It also upgrades polearms."),
        "es": ("Piedra de ascensión", "Desbloquea el siguiente rango de un arma. También mejora las armas de asta."),
        "de": ("Aufstiegsstein", "Schaltet den nächsten Rang einer Waffe frei. Außerdem verbessert er Stangenwaffen."),
    },
}

ALL = [WEAPONS, HATS, BRACELETS, CAPES, SKINS, POSES, STATS, STONES]
