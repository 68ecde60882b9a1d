// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel: the front panel's keys over its picture, and both sides' controls. Every
// value shown comes from the program over the WebSocket; the page only sends operations.
"use strict";

(() => {
    const SIDES = ["MAIN", "SUB"];
    const PRESET_SLOTS = 10;
    // Reconnection waits grow from the first to the last, then stay there.
    const RECONNECT_FIRST_MS = 500;
    const RECONNECT_LAST_MS = 8000;
    // An overlay picture stays up at least this long, so that a quick tap is seen.
    const PRESS_FEEDBACK_MS = 150;
    const GENERAL_REFUSAL_MS = 8000;

    let socket = null;
    let reconnectWaitMs = RECONNECT_FIRST_MS;
    let everConnected = false;
    let reconnectTimer = 0;

    const byId = (id) => document.getElementById(id);
    const sideId = (side, part) => `${side.toLowerCase()}-${part}`;

    function send(message) {
        if (socket && socket.readyState === WebSocket.OPEN)
            socket.send(JSON.stringify(message));
    }

    // --- the front panel picture and its controls -------------------------------------

    function percent(part, whole) {
        return `${(100 * part) / whole}%`;
    }

    function operationOf(press) {
        if (press && typeof press.key === "string")
            return {op: "key", key: press.key};
        if (press && press.turn)
            return {op: "turn", knob: press.turn.knob, ring: press.turn.ring, direction: press.turn.direction};
        return null;
    }

    function showPressed(button) {
        button.classList.add("pressed");
        clearTimeout(button.releaseTimer);
        button.pressedAt = performance.now();
    }

    function showReleased(button) {
        const shownFor = performance.now() - (button.pressedAt || 0);
        clearTimeout(button.releaseTimer);
        button.releaseTimer = setTimeout(() => button.classList.remove("pressed"),
                                         Math.max(0, PRESS_FEEDBACK_MS - shownFor));
    }

    function addControl(panel, table, control) {
        const operation = operationOf(control.press);
        if (!operation)
            return;
        const button = document.createElement("button");
        button.type = "button";
        button.className = control.picture ? "control with-picture" : "control";
        button.setAttribute("aria-label", control.label);
        button.title = control.label;
        button.style.left = percent(control.left, table.width);
        button.style.top = percent(control.top, table.height);
        button.style.width = percent(control.width, table.width);
        button.style.height = percent(control.height, table.height);
        if (control.picture) {
            const picture = document.createElement("img");
            picture.src = control.picture;
            picture.alt = "";
            picture.draggable = false;
            button.append(picture);
        }
        button.addEventListener("pointerdown", () => showPressed(button));
        for (const end of ["pointerup", "pointercancel", "pointerleave"])
            button.addEventListener(end, () => showReleased(button));
        button.addEventListener("click", () => {
            // A key press by keyboard has no pointer: show it all the same.
            if (!button.classList.contains("pressed")) {
                showPressed(button);
                showReleased(button);
            }
            send(operation);
        });
        panel.append(button);
    }

    // Positions are given in style properties set from script, which the page's
    // Content-Security-Policy allows (only style attributes in the markup are refused).
    function buildPanel(table) {
        const panel = byId("panel");
        panel.style.aspectRatio = `${table.width} / ${table.height}`;
        for (const control of table.controls || [])
            addControl(panel, table, control);
    }

    function loadKeys(waitMs) {
        fetch("/keys.json", {cache: "no-store", credentials: "same-origin"})
            .then((answer) => {
                if (answer.status === 401) {
                    location.assign("/");
                    return null;
                }
                if (!answer.ok)
                    throw new Error(`keys.json: ${answer.status}`);
                return answer.json();
            })
            .then((table) => table && buildPanel(table))
            .catch(() => setTimeout(() => loadKeys(Math.min(2 * waitMs, RECONNECT_LAST_MS)), waitMs));
    }

    // --- each side's controls ----------------------------------------------------------

    function buildSide(side) {
        const input = byId(sideId(side, "frequency"));
        const refusal = byId(sideId(side, "refusal"));
        input.addEventListener("keydown", (event) => {
            if (event.key !== "Enter")
                return;
            event.preventDefault();
            const text = input.value.trim();
            if (text === "")
                return;
            refusal.textContent = "";
            send({op: "tune", side, text});
        });
        input.addEventListener("input", () => {
            refusal.textContent = "";
        });

        for (const level of ["volume", "squelch"]) {
            const slider = byId(sideId(side, level));
            const shown = byId(sideId(side, `${level}-value`));
            slider.addEventListener("input", () => {
                shown.textContent = slider.value;
            });
            slider.addEventListener("change", () => {
                send({op: level, side, value: Number(slider.value)});
            });
            slider.addEventListener("pointerdown", () => slider.classList.add("held"));
            for (const end of ["pointerup", "pointercancel"])
                slider.addEventListener(end, () => slider.classList.remove("held"));
        }

        const modes = byId(sideId(side, "mode"));
        modes.addEventListener("change", () => {
            if (modes.value !== "")
                send({op: "mode", side, mode: modes.value});
        });

        const presets = byId(sideId(side, "presets"));
        for (let slot = 1; slot <= PRESET_SLOTS; ++slot) {
            const button = document.createElement("button");
            button.type = "button";
            button.className = "preset free";
            button.id = sideId(side, `preset-${slot}`);
            const number = document.createElement("span");
            number.className = "preset-slot";
            number.textContent = `P${slot}`;
            const name = document.createElement("span");
            name.className = "preset-name";
            button.append(number, name);
            button.addEventListener("click", () => send({op: "preset", side, slot}));
            presets.append(button);
        }
    }

    function showLevel(side, level, value) {
        const slider = byId(sideId(side, level));
        const shown = byId(sideId(side, `${level}-value`));
        const known = Number.isInteger(value);
        slider.classList.toggle("unknown", !known);
        // Never move a slider under the user's finger.
        if (slider.classList.contains("held"))
            return;
        shown.textContent = known ? String(value) : "–";
        if (known)
            slider.value = String(value);
    }

    function showModes(side, modes, mode) {
        const list = byId(sideId(side, "mode"));
        const wanted = ["", ...(Array.isArray(modes) ? modes : [])];
        const current = Array.from(list.options, (option) => option.value);
        if (wanted.join("\n") !== current.join("\n")) {
            list.replaceChildren(...wanted.map((value) => {
                const option = document.createElement("option");
                option.value = value;
                option.textContent = value === "" ? "–" : value;
                // The blank entry only stands for "not read yet"; it cannot be chosen.
                option.disabled = value === "";
                return option;
            }));
        }
        list.value = typeof mode === "string" && wanted.includes(mode) ? mode : "";
    }

    function showPresets(side, presets) {
        const bySlot = new Map();
        for (const preset of Array.isArray(presets) ? presets : [])
            bySlot.set(preset.slot, preset);
        for (let slot = 1; slot <= PRESET_SLOTS; ++slot) {
            const button = byId(sideId(side, `preset-${slot}`));
            const preset = bySlot.get(slot) || {};
            const name = typeof preset.name === "string" ? preset.name : "";
            const frequency = typeof preset.frequency === "string" ? preset.frequency : "";
            const free = name === "" && frequency === "";
            button.classList.toggle("free", free);
            button.disabled = free;
            button.querySelector(".preset-name").textContent = free ? "" : name || frequency;
            button.title = free ? `P${slot}: free` : `P${slot}: ${name} ${frequency}`.trim();
            button.setAttribute("aria-label", free ? `${side} P${slot} free` : `${side} P${slot} ${name || frequency}`);
        }
    }

    function showSide(state) {
        const side = state.side;
        if (!SIDES.includes(side))
            return;
        const frequency = typeof state.frequency === "string" ? state.frequency : "";
        byId(sideId(side, "readout")).textContent = frequency;
        byId(sideId(side, "display")).textContent = frequency;
        showLevel(side, "volume", state.volume);
        showLevel(side, "squelch", state.squelch);
        showModes(side, state.modes, state.mode);
        showPresets(side, state.presets);
    }

    function showLink(words) {
        const line = byId("link-state");
        const text = typeof words === "string" ? words : "";
        line.textContent = text;
        line.hidden = text === "";
        document.body.classList.toggle("link-down", text !== "");
    }

    let generalRefusalTimer = 0;

    // A refusal about a side shows beside its frequency box until the box is used again;
    // one about no side (a key the receiver turned down) shows under the title a while.
    function showRefusal(message) {
        const words = typeof message.words === "string" ? message.words : "";
        if (SIDES.includes(message.side)) {
            byId(sideId(message.side, "refusal")).textContent = words;
            return;
        }
        const line = byId("refusal");
        line.textContent = words;
        clearTimeout(generalRefusalTimer);
        generalRefusalTimer = setTimeout(() => {
            line.textContent = "";
        }, GENERAL_REFUSAL_MS);
    }

    function receive(event) {
        let message;
        try {
            message = JSON.parse(event.data);
        } catch {
            return;
        }
        if (message.type === "state") {
            showLink(message.link);
            for (const side of Array.isArray(message.sides) ? message.sides : [])
                showSide(side);
        } else if (message.type === "refusal") {
            showRefusal(message);
        }
    }

    // --- the page's own connection to the program --------------------------------------

    function showConnection(words) {
        const line = byId("connection");
        line.textContent = words;
        line.hidden = words === "";
        document.body.classList.toggle("offline", words !== "");
    }

    function connect() {
        const scheme = location.protocol === "https:" ? "wss:" : "ws:";
        socket = new WebSocket(`${scheme}//${location.host}/socket`);
        socket.addEventListener("open", () => {
            everConnected = true;
            reconnectWaitMs = RECONNECT_FIRST_MS;
            showConnection("");
        });
        socket.addEventListener("message", receive);
        socket.addEventListener("close", () => {
            socket = null;
            const seconds = Math.max(1, Math.round(reconnectWaitMs / 1000));
            showConnection(everConnected
                               ? `Connection to the program lost; trying again in ${seconds} s…`
                               : `No connection to the program yet; trying again in ${seconds} s…`);
            reconnectTimer = setTimeout(reconnect, reconnectWaitMs);
            reconnectWaitMs = Math.min(2 * reconnectWaitMs, RECONNECT_LAST_MS);
        });
    }

    // A login that ended (the program restarted, the password changed) refuses the socket
    // for good: then the page goes to the login instead of trying again.
    function reconnect() {
        clearTimeout(reconnectTimer);
        reconnectTimer = 0;
        fetch("/keys.json", {cache: "no-store", credentials: "same-origin"})
            .then((answer) => {
                if (answer.status === 401)
                    location.assign("/");
                else
                    connect();
            })
            .catch(connect);
    }

    function start() {
        for (const side of SIDES)
            buildSide(side);
        loadKeys(RECONNECT_FIRST_MS);
        connect();
        // A phone that wakes up, or a tab shown again, need not wait out the backoff.
        const reconnectNow = () => {
            if (reconnectTimer && document.visibilityState === "visible")
                reconnect();
        };
        document.addEventListener("visibilitychange", reconnectNow);
        window.addEventListener("online", reconnectNow);
    }

    if (document.readyState === "loading")
        document.addEventListener("DOMContentLoaded", start);
    else
        start();
})();
