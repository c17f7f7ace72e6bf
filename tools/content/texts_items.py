"""Names and descriptions of items, stats and stones, in every language.

Each entry: id -> {language: (name, description)}. The keys written to the
tables are id + "Name" and id + "Description". Weapons, hats, bracelets, capes and skins
come from gear_table.py, where each is described once with its look.
"""
import gear_table

WEAPONS = gear_table.texts(gear_table.WEAPONS)
HATS = gear_table.texts(gear_table.HATS)
BRACELETS = gear_table.texts(gear_table.BRACELETS)
CAPES = gear_table.texts(gear_table.CAPES)
SKINS = gear_table.texts(gear_table.SKINS)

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
