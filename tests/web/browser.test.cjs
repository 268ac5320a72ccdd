// The browser build played in Debian's headless Chromium, as a person would: the page fills the
// window at 3:2, a new player types a name and reaches the menu, battle 1_1 starts and a mouse
// hold fires a shot, a hidden tab pauses the battle, Escape and the browser's back button are
// the back key, and a reload finds the player kept in IndexedDB. The desktop's keys (the arrows
// and the wheel on the campaign map, P, - and +) work; a first play stays within its download
// budget; a failed or stalled download is named with a way to try again; a phone held upright
// is asked to turn. The engine's HTTP client goes through the page's fetch. Screenshots land in build/web/screens/; timings in
// build/web/screens/timings.json.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const {chromium} = require('playwright-core');
const server = require('./server.cjs');

const WEB = path.resolve(process.env.VARDELUNE_WEB_DIR || path.join(__dirname, '../../build/web'));
const SCREENS = path.join(WEB, 'screens');
const CHROMIUM = process.env.VARDELUNE_CHROMIUM || '/usr/bin/chromium';
// Generous: swiftshader draws on the processor, and CI runs other tests beside this one.
const WAIT = 90000;

let site, browser;
const timings = {};

// The game's canvas on the page: where a design point (origin bottom left) lands.
async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  });
}

function pagePoint(box, x, y) {
  return {x: box.x + (x / 960) * box.width, y: box.y + ((640 - y) / 640) * box.height};
}

async function open(page, query = '') {
  await page.goto(site.url + query);
  await page.waitForFunction(() => window.Module && Module.vardelune && Module.vardelune.firstFrameMs,
                             null, {timeout: WAIT});
  return page.evaluate(() => Module.vardelune.firstFrameMs);
}

async function stack(page) {
  return page.evaluate(() => (Module.vardelune && Module.vardelune.stack) || '');
}

async function waitForStack(page, test, what) {
  await page.waitForFunction(`(${test.toString()})((Module.vardelune && Module.vardelune.stack) || '')`,
                             null, {timeout: WAIT})
      .catch(async (e) => {
        throw new Error(`waited for ${what}; the stack is "${await stack(page)}" (${e.message})`);
      });
}

async function steps(page) {
  return page.evaluate(() => Module.vardelune.steps || 0);
}

// Waits until the game has stepped `n` more logic steps (1/60 s each).
async function waitSteps(page, n) {
  const target = (await steps(page)) + n;
  await page.waitForFunction((t) => (Module.vardelune.steps || 0) >= t, target, {timeout: WAIT});
}

async function dump(page) {
  await page.evaluate(() => {
    Module.vardelune.dump = null;
    Module.vardelune.wantDump = true;
  });
  await page.waitForFunction(() => Module.vardelune.dump, null, {timeout: WAIT});
  return JSON.parse(await page.evaluate(() => Module.vardelune.dump));
}

// The texts of what is shown over every screen (the game's message box), empty when nothing is.
async function overlayTexts(page) {
  return ((await dump(page)).overlay || []).map((n) => n.text).filter((t) => t);
}

// A finger (the mouse) down at a design point, moved to another, lifted, with game steps between.
async function drag(page, from, to, holdSteps = 1) {
  const box = await canvasBox(page);
  const a = pagePoint(box, from[0], from[1]);
  const b = pagePoint(box, to[0], to[1]);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await waitSteps(page, 2);
  await page.mouse.move(b.x, b.y, {steps: 4});
  await waitSteps(page, holdSteps);
  await page.mouse.up();
  await waitSteps(page, 2);
}

async function tap(page, x, y) {
  await drag(page, [x, y], [x, y], 1);
}

async function shot(page, name) {
  await page.screenshot({path: path.join(SCREENS, name)});
}

// The stored file as IndexedDB holds it (IDBFS's layout), read with the browser's own API.
async function storedFile(page, file) {
  await page.waitForFunction(() => {
    const s = Module.vardelune.saves;
    return s && s.state === 1 && s.storing === 0;
  }, null, {timeout: WAIT});
  return page.evaluate((key) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/save');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      get.onsuccess = () => {
        const entry = get.result;
        resolve(entry && entry.contents ? new TextDecoder().decode(entry.contents) : null);
        request.result.close();
      };
      get.onerror = () => reject(get.error);
    };
  }), '/save/' + file);
}

// The tab going hidden and shown again, as the page's visibility events tell it.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState',
                          {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Every byte the page takes over the wire from now on (bodies as sent, compressed, and headers).
async function countBytes(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const counted = {bytes: 0, requests: 0, urls: {}};
  const sizes = new Map();
  cdp.on('Network.responseReceived', (e) => sizes.set(e.requestId, e.response.url));
  cdp.on('Network.loadingFinished', (e) => {
    counted.bytes += e.encodedDataLength;
    counted.requests += 1;
    const url = sizes.get(e.requestId) || '?';
    const name = url.replace(/^[a-z]+:\/\/[^/]+\//, '');
    counted.urls[name] = (counted.urls[name] || 0) + e.encodedDataLength;
  });
  return counted;
}

async function pageButtons(page) {
  const nodes = (await dump(page)).nodes;
  const shown = (picture) => nodes.some((n) => n.picture.includes(picture) && n.visible);
  return {prev: shown('campain_prevBtn'), next: shown('campain_nextBtn')};
}

function frameStats(ms) {
  const sorted = [...ms].sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = ms.reduce((a, b) => a + b, 0) / Math.max(1, ms.length);
  return {frames: ms.length, meanMs: +mean.toFixed(2), p50Ms: +pick(0.5).toFixed(2),
          p95Ms: +pick(0.95).toFixed(2), maxMs: +sorted[sorted.length - 1].toFixed(2)};
}

describe('the browser build', () => {
  let context, page;
  const dialogs = [];
  const errors = [];

  before(async () => {
    fs.mkdirSync(SCREENS, {recursive: true});
    site = await server.start(WEB);
    browser = await chromium.launch({
      executablePath: CHROMIUM,
      // WebGL in headless Chromium draws through swiftshader; the sandbox needs a user that
      // CI (root) is not.
      args: ['--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio'],
    });
    context = await browser.newContext({viewport: {width: 960, height: 640}});
    page = await context.newPage();
    page.on('dialog', (d) => {
      dialogs.push(d.message());
      d.dismiss();
    });
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => {
      if (m.type() === 'error' && !/favicon/.test(m.location().url || ''))
        errors.push(m.text());
    });
  });

  after(async () => {
    fs.writeFileSync(path.join(SCREENS, 'timings.json'), JSON.stringify(timings, null, 2) + '\n');
    console.log('timings: ' + JSON.stringify(timings));
    if (browser)
      await browser.close();
    if (site)
      await site.close();
  });

  it('shows a loading bar while the assets arrive', async () => {
    // A slow line: the packed assets take a few seconds.
    const slow = await browser.newContext({viewport: {width: 960, height: 640}});
    const p = await slow.newPage();
    const cdp = await slow.newCDPSession(p);
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 20, downloadThroughput: 1024 * 1024,
                    uploadThroughput: 1024 * 1024});
    await p.goto(site.url);
    await p.waitForFunction(() => {
      const w = parseFloat(document.getElementById('fill').style.width || '0');
      return w > 15 && w < 85;
    }, null, {timeout: WAIT, polling: 50});
    await shot(p, '00-loading.png');
    assert.ok(await p.evaluate(() => !document.getElementById('loading').classList.contains('done')));
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await p.waitForFunction(() => document.getElementById('loading').classList.contains('done'),
                            null, {timeout: WAIT});
    await slow.close();
  });

  it('shows the name entry of a new player, drawn at once', async () => {
    timings.firstFrameMs = Math.round(await open(page));
    await waitForStack(page, (s) => s.endsWith('UserSelect'), 'the name entry');
    await shot(page, '01-name-entry.png');
    assert.deepEqual(errors, []);
  });

  it('keeps the 3:2 shape in any window, centred', async () => {
    for (const [w, h, cw, ch] of [[1200, 600, 900, 600], [600, 900, 600, 400], [960, 640, 960, 640]]) {
      await page.setViewportSize({width: w, height: h});
      await waitSteps(page, 3);
      const box = await canvasBox(page);
      assert.ok(Math.abs(box.width - cw) <= 1 && Math.abs(box.height - ch) <= 1,
                `${w}x${h}: canvas ${box.width}x${box.height}`);
      assert.ok(Math.abs(box.x - (w - cw) / 2) <= 1 && Math.abs(box.y - (h - ch) / 2) <= 1);
      // The drawing buffer follows the shown size.
      const buffer = await page.evaluate(() => [canvas.width, canvas.height]);
      assert.ok(Math.abs(buffer[0] / buffer[1] - 1.5) < 0.01, `drawing buffer ${buffer}`);
      if (w === 1200)
        await shot(page, '02-wide-window.png');
      // A window is no phone: an upright one is not asked to turn.
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display),
                   'none');
    }
  });

  it('takes a name typed on the keyboard and reaches the menu', async () => {
    await page.keyboard.type('Kim');
    await waitSteps(page, 2);
    await shot(page, '03-name-typed.png');
    await page.keyboard.press('Enter');
    await waitForStack(page, (s) => s.endsWith('Title_Image'), 'the title after the name');
    assert.match(await storedFile(page, 'USER.plist'), /<string>Kim<\/string>/);
    // The first key started the page's sound, as browsers require.
    const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                            Module.SDL2.audioContext.state);
    if (audio)
      assert.equal(audio, 'running');
    await waitSteps(page, 90);
    await shot(page, '04-title.png');
    await tap(page, 480, 200);
    await waitForStack(page, (s) => !/Title_Image|UserSelect/.test(s.split(',').pop()), 'the menu');
    await waitSteps(page, 30);
    timings.menuStack = await stack(page);
    await shot(page, '05-menu.png');
  });

  it('turns the master volume with - and +, and keeps it', async () => {
    const volume = () => page.evaluate(() => Module.vardelune.volume);
    assert.equal(await volume(), 100);
    for (const [key, expected] of [['-', 90], ['-', 80], ['NumpadAdd', 90], ['=', 100], ['+', 100]]) {
      await page.keyboard.press(key);
      await waitSteps(page, 2);
      assert.equal(await volume(), expected, `after ${key}`);
    }
    await page.keyboard.press('-');
    await waitSteps(page, 2);
    assert.match(await storedFile(page, 'desktop-settings.ini'), /^volume = 90$/m);
    await page.keyboard.press('+');
    await waitSteps(page, 2);
    assert.match(await storedFile(page, 'desktop-settings.ini'), /^volume = 100$/m);
  });

  it('fires a shot in battle 1_1 with a mouse hold', async () => {
    await open(page, '?stage=1_1');
    await waitForStack(page, (s) => s.endsWith('GameLayer'), 'battle 1_1');
    await waitSteps(page, 215);
    // The inn: three soldiers dragged into the squad, then start.
    for (const x of [54, 208, 362])
      await drag(page, [x, 374], [600, 300]);
    await shot(page, '06-battle-inn.png');
    await tap(page, 850, 110);
    await waitSteps(page, 240);
    const heroesBefore = (await dump(page)).nodes.filter((n) => n.class === 'HeroSprite');
    assert.ok(heroesBefore.length >= 3, `heroes: ${heroesBefore.length}`);
    assert.ok(heroesBefore.every((h) => h.x < 200), JSON.stringify(heroesBefore.map((h) => h.x)));
    // The hold charges the gauge; lifting fires the seated hero.
    const box = await canvasBox(page);
    const aim = pagePoint(box, 600, 300);
    await page.mouse.move(aim.x, aim.y);
    await page.mouse.down();
    await waitSteps(page, 40);
    await page.mouse.up();
    await waitSteps(page, 30);
    await shot(page, '07-battle-shot.png');
    const flying = (await dump(page)).nodes.filter((n) => n.class === 'HeroSprite' && n.x > 200);
    assert.equal(flying.length, 1, 'one hero is in flight');
  });

  it('pauses and resumes the battle with P', async () => {
    await page.keyboard.press('p');
    await waitForStack(page, (s) => /GameLayer,GameEnd$/.test(s), 'the pause panel after P');
    const pausedAt = await steps(page);
    await waitSteps(page, 20);
    await shot(page, '07b-battle-paused-by-p.png');
    await page.keyboard.press('p');
    await waitForStack(page, (s) => s.endsWith('GameLayer'), 'the battle after P again');
    assert.ok((await steps(page)) > pausedAt);
  });

  it('pauses the battle while the tab is hidden', async () => {
    await setHidden(page, true);
    const hiddenAt = await steps(page);
    await page.waitForTimeout(500);
    assert.ok((await steps(page)) - hiddenAt <= 1, 'no steps while hidden');
    await setHidden(page, false);
    await waitForStack(page, (s) => /GameLayer,GameEnd$/.test(s), 'the pause panel');
    await waitSteps(page, 30);
    await shot(page, '08-battle-paused.png');
  });

  it('times the frames of a busy battle', async () => {
    // The last map's hardest level: up to eight enemies at once come at three heroes that keep
    // firing, with their hits, combos and coins.
    await open(page, '?stage=15_9');
    await waitForStack(page, (s) => s.endsWith('GameLayer'), 'battle 15_9');
    await waitSteps(page, 215);
    for (const x of [54, 208, 362])
      await drag(page, [x, 374], [600, 300]);
    await tap(page, 850, 110);
    await waitSteps(page, 240);
    const box = await canvasBox(page);
    const work = [], intervals = [];
    let mostEnemies = 0;
    const collect = async () => {
      const taken = await page.evaluate(() => {
        const v = Module.vardelune;
        const out = {work: v.frameMs, intervals: v.intervalMs};
        v.frameMs = [];
        v.intervalMs = [];
        return out;
      });
      work.push(...taken.work);
      intervals.push(...taken.intervals);
    };
    await collect();
    for (let i = 0; i < 24 && (await stack(page)).endsWith('GameLayer'); ++i) {
      const aim = pagePoint(box, 600, 180 + 50 * (i % 7));
      await page.mouse.move(aim.x, aim.y);
      await page.mouse.down();
      await waitSteps(page, 20 + (i % 3) * 15);
      await page.mouse.up();
      await waitSteps(page, 45);
      if (i % 4 === 3) {
        await collect();
        // The dump itself takes a frame's time: its frame is left out of the timings.
        const onScreen = (await dump(page)).nodes.filter(
            (n) => n.class === 'EnemySprite' && n.visible && n.x > 0 && n.x < 960).length;
        mostEnemies = Math.max(mostEnemies, onScreen);
        if (onScreen >= 5 && !fs.existsSync(path.join(SCREENS, '09-busy-battle.png')))
          await shot(page, '09-busy-battle.png');
        await waitSteps(page, 2);
        await page.evaluate(() => {
          Module.vardelune.frameMs = [];
          Module.vardelune.intervalMs = [];
        });
      }
    }
    await collect();
    if (!fs.existsSync(path.join(SCREENS, '09-busy-battle.png')))
      await shot(page, '09-busy-battle.png');
    timings.busyBattle = {stage: '15_9', mostEnemiesOnScreen: mostEnemies,
                          work: frameStats(work), interval: frameStats(intervals)};
    assert.ok(work.length > 300, `frames timed: ${work.length}`);
    assert.ok(mostEnemies >= 3, `enemies on screen at most ${mostEnemies}`);
  });

  it('finds the player kept after a reload', async () => {
    await page.goto(site.url);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.vardelune && Module.vardelune.firstFrameMs,
                               null, {timeout: WAIT});
    await waitForStack(page, (s) => s.endsWith('Title_Image'), 'the title');
    await waitSteps(page, 150);
    assert.doesNotMatch(await stack(page), /UserSelect/);
    await shot(page, '10-returning-title.png');
    assert.match(await storedFile(page, 'USER.plist'), /<string>Kim<\/string>/);
  });

  it('takes Escape and the browser back button as the back key', async () => {
    // The exit prompt is the game's own box, drawn over the title; Escape answers it No.
    const prompt = 'Do you want to quit Vardelune?';
    assert.deepEqual(await overlayTexts(page), []);
    await page.keyboard.press('Escape');
    await waitSteps(page, 5);
    assert.ok((await overlayTexts(page)).includes(prompt), 'Escape opened no exit prompt');
    await page.keyboard.press('Escape');
    await waitSteps(page, 5);
    assert.deepEqual(await overlayTexts(page), [], 'Escape did not answer the prompt');
    await page.goBack();
    await waitSteps(page, 5);
    assert.ok((await overlayTexts(page)).includes(prompt), 'the back button opened no prompt');
    await page.keyboard.press('Escape');
    await waitSteps(page, 5);
    assert.deepEqual(await overlayTexts(page), []);
    assert.deepEqual(dialogs, [], 'no native dialog');
    assert.equal(new URL(page.url()).pathname, '/', 'the page stays');
    assert.match(await stack(page), /Title_Image$/);
  });

  it('plays with a finger on a phone, and starts the sound with the first touch', async () => {
    const phone = await browser.newContext({viewport: {width: 844, height: 390}, hasTouch: true,
                                            isMobile: true});
    let p = await phone.newPage();
    p.on('dialog', (d) => d.dismiss());
    await open(p);
    await waitForStack(p, (s) => s.endsWith('UserSelect'), 'the name entry on the phone');
    const box = await canvasBox(p);
    assert.ok(Math.abs(box.width - 585) <= 1 && Math.abs(box.height - 390) <= 1,
              `canvas ${box.width}x${box.height}`);
    // A touch on the name field brings up the on-screen keyboard (the page's hidden text box
    // takes the focus), whose words arrive as text input, not as keys.
    const field = pagePoint(box, 477, 374);
    await p.touchscreen.tap(field.x, field.y);
    assert.equal(await p.evaluate(() => document.activeElement && document.activeElement.id),
                 'vardelune-text');
    await p.keyboard.insertText('Leox');
    await waitSteps(p, 2);
    // The on-screen keyboard's Backspace deletes from the box (no key reaches the page)...
    await p.evaluate(() => {
      const box = document.getElementById('vardelune-text');
      box.value = '';
      box.dispatchEvent(new InputEvent('input', {inputType: 'deleteContentBackward'}));
    });
    await waitSteps(p, 2);
    // ... a real keyboard's goes to the game as a key.
    await p.keyboard.press('Backspace');
    await p.keyboard.insertText('e');
    await waitSteps(p, 3);
    // A Korean syllable is composed from its letters; it counts once it is complete.
    const compose = (steps) => p.evaluate((parts) => {
      const box = document.getElementById('vardelune-text');
      box.dispatchEvent(new CompositionEvent('compositionstart'));
      for (const part of parts) {
        box.value = ' ' + part;
        box.dispatchEvent(new InputEvent('input', {inputType: 'insertCompositionText'}));
      }
      box.dispatchEvent(new CompositionEvent('compositionend', {data: parts[parts.length - 1]}));
    }, steps);
    await compose(['\u3131', '\uae30', '\uae40']);  // the letters of one syllable, then it
    await waitSteps(p, 3);
    const shown = (await dump(p)).nodes.filter((n) => n.type === 'Label').map((n) => n.text);
    assert.ok(shown.includes('Lee\uae40'), JSON.stringify(shown));
    await p.evaluate(() => {
      const box = document.getElementById('vardelune-text');
      box.value = '';
      box.dispatchEvent(new InputEvent('input', {inputType: 'deleteContentBackward'}));
    });
    await waitSteps(p, 3);
    await shot(p, '11-phone-name-typed.png');
    await p.keyboard.press('Enter');
    await waitForStack(p, (s) => s.endsWith('Title_Image'), 'the title on the phone');
    assert.match(await storedFile(p, 'USER.plist'), /<string>Lee<\/string>/);
    assert.notEqual(await p.evaluate(() => document.activeElement && document.activeElement.id),
                    'vardelune-text', 'the keyboard goes away with the field');
    // A returning player in a new tab: the title's music waits for the tab's first touch.
    await p.close();
    p = await phone.newPage();
    p.on('dialog', (d) => d.dismiss());
    await open(p);
    await waitForStack(p, (s) => s.endsWith('Title_Image'), 'the returning title on the phone');
    await waitSteps(p, 150);
    const audio = () => p.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext &&
                                          Module.SDL2.audioContext.state) || 'none');
    // Headless Chromium lets a page's sound start without a touch; a phone's browser holds it
    // until the first one. Held here the same way, the first touch must start it.
    const before = await audio();
    await p.evaluate(() => Module.SDL2.audioContext.suspend());
    assert.equal(await audio(), 'suspended');
    const point = pagePoint(box, 480, 200);
    await p.touchscreen.tap(point.x, point.y);
    await waitForStack(p, (s) => !/Title_Image|UserSelect/.test(s.split(',').pop()),
                       'the menu by touch');
    await waitSteps(p, 30);
    const after = await audio();
    timings.sound = {beforeFirstTouch: before, afterFirstTouch: after};
    assert.notEqual(before, 'none', 'the title plays its music');
    assert.equal(after, 'running');
    await shot(p, '12-phone-after-touch.png');
    await phone.close();
  });

  it('plays a first visit, the campaign map turned by keys and the wheel, within 8 MB', async () => {
    const fresh = await browser.newContext({viewport: {width: 960, height: 640}});
    const p = await fresh.newPage();
    p.on('dialog', (d) => d.dismiss());
    const counted = await countBytes(fresh, p);
    await open(p);
    await waitForStack(p, (s) => s.endsWith('UserSelect'), 'the name entry');
    await p.keyboard.type('Ann');
    await p.keyboard.press('Enter');
    await waitForStack(p, (s) => s.endsWith('Title_Image'), 'the title');
    await waitSteps(p, 300);
    await tap(p, 480, 320);
    await waitForStack(p, (s) => !/Title_Image|UserSelect/.test(s.split(',').pop()), 'the menu');
    await waitSteps(p, 120);
    // A new player meets the guide first; its main button leads to the menu.
    if ((await stack(p)).endsWith('GuideLayer')) {
      await tap(p, 885, 605);
      await waitForStack(p, (s) => !s.endsWith('GuideLayer'), 'the menu after the guide');
      await waitSteps(p, 120);
    }
    await shot(p, '13-first-menu.png');
    await tap(p, 480, 422);
    await waitForStack(p, (s) => s.endsWith('Campaign_Map'), 'the campaign map');
    await waitSteps(p, 60);
    assert.deepEqual(await pageButtons(p), {prev: false, next: true}, 'map 1');
    // Each turn: the key or the wheel, then the page's slide.
    const turns = [['ArrowRight', true], ['ArrowLeft', false], ['ArrowDown', true], ['ArrowUp', false],
                   [{deltaY: 100}, true], [{deltaY: -100}, false]];
    for (const [input, second] of turns) {
      if (typeof input === 'string') {
        await p.keyboard.press(input);
      } else {
        const box = await canvasBox(p);
        await p.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await p.mouse.wheel(0, input.deltaY);
      }
      await waitSteps(p, 60);
      assert.equal((await pageButtons(p)).prev, second, `after ${JSON.stringify(input)}`);
    }
    await shot(p, '14-campaign-map.png');
    await tap(p, 237, 283);
    await waitForStack(p, (s) => s.endsWith('TutorialLayer'), 'the tutorial battle');
    await waitSteps(p, 300);
    await shot(p, '15-first-battle.png');
    timings.firstPlay = {bytes: counted.bytes, requests: counted.requests,
                         largest: Object.entries(counted.urls).sort((a, b) => b[1] - a[1]).slice(0, 8)};
    assert.ok(counted.bytes <= 8 * 1000 * 1000, `the first play took ${counted.bytes} bytes`);
    await fresh.close();
  });

  it('names a download that failed and tries again', async () => {
    const fresh = await browser.newContext({viewport: {width: 960, height: 640}});
    const p = await fresh.newPage();
    await p.route('**/vardelune.data', (route) => route.fulfill({status: 404, body: 'gone'}));
    await p.goto(site.url);
    await p.waitForFunction(() => getComputedStyle(document.getElementById('retry')).display !== 'none',
                            null, {timeout: WAIT});
    const text = await p.evaluate(() => document.getElementById('message').textContent);
    assert.match(text, /vardelune\.data/);
    assert.match(text, /Not Found|404/);
    await shot(p, '16-download-failed.png');
    await p.unroute('**/vardelune.data');
    await p.click('#retry');
    await p.waitForFunction(() => window.Module && Module.vardelune && Module.vardelune.firstFrameMs,
                            null, {timeout: WAIT});
    assert.ok(await p.evaluate(() => document.getElementById('loading').classList.contains('done')));
    await fresh.close();
  });

  it('names a picture that could not be fetched when the game opened it', async () => {
    const fresh = await browser.newContext({viewport: {width: 960, height: 640}});
    const p = await fresh.newPage();
    const consoleErrors = [];
    p.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await p.route('**/files/game_/**', (route) => route.fulfill({status: 404, body: 'gone'}));
    await p.goto(site.url + '?stage=1_1');
    await p.waitForFunction(() => getComputedStyle(document.getElementById('retry')).display !== 'none',
                            null, {timeout: WAIT});
    const text = await p.evaluate(() => document.getElementById('message').textContent);
    assert.match(text, /^Could not download files\/game_\/\S+: HTTP 404/);
    assert.ok(consoleErrors.some((e) => /cannot download files\/game_\//.test(e)), consoleErrors.join('\n'));
    await shot(p, '16b-picture-failed.png');
    await p.unroute('**/files/game_/**');
    await p.click('#retry');
    await p.waitForFunction(() => window.Module && Module.vardelune && Module.vardelune.firstFrameMs,
                            null, {timeout: WAIT});
    await p.waitForFunction(() => (Module.vardelune.stack || '').endsWith('GameLayer'), null,
                            {timeout: WAIT});
    assert.ok(await p.evaluate(() => document.getElementById('loading').classList.contains('done')));
    await fresh.close();
  });

  it('names a download that stalled and tries again', async () => {
    const fresh = await browser.newContext({viewport: {width: 960, height: 640}});
    const p = await fresh.newPage();
    // The first request for the packed assets never answers; the one after the retry does.
    const held = [];
    await p.route('**/vardelune.data', (route) => {
      if (held.length === 0)
        held.push(route);
      else
        route.continue();
    });
    await p.goto(site.url);
    await p.waitForFunction(() => /stalled/.test(document.getElementById('message').textContent) &&
                                  getComputedStyle(document.getElementById('retry')).display !== 'none',
                            null, {timeout: WAIT});
    assert.match(await p.evaluate(() => document.getElementById('message').textContent),
                 /^The download of vardelune\.data has stalled/);
    await shot(p, '17-download-stalled.png');
    await p.click('#retry');
    for (const route of held)
      await route.abort().catch(() => {});
    await p.waitForFunction(() => window.Module && Module.vardelune && Module.vardelune.firstFrameMs,
                            null, {timeout: WAIT});
    await fresh.close();
  });

  it('asks a phone held upright to turn', async () => {
    const phone = await browser.newContext({viewport: {width: 390, height: 844}, hasTouch: true,
                                            isMobile: true});
    const p = await phone.newPage();
    p.on('dialog', (d) => d.dismiss());
    await open(p);
    const shown = () => p.evaluate(() => {
      const r = document.getElementById('turn').getBoundingClientRect();
      return getComputedStyle(document.getElementById('turn')).display !== 'none' && r.width > 0 ?
          document.getElementById('turn').textContent.replace(/\s+/g, ' ').trim() : '';
    });
    assert.match(await shown(), /Turn your phone/);
    await shot(p, '18-turn-your-phone.png');
    await p.setViewportSize({width: 844, height: 390});
    await waitSteps(p, 3);
    assert.equal(await shown(), '');
    await phone.close();
  });

  it('sends HTTP through the page\'s fetch', async () => {
    const check = await context.newPage();
    await check.goto(site.url + 'checks/http_check.html');
    await check.waitForFunction(() => window.httpCheck && window.httpCheck.done, null, {timeout: WAIT});
    const result = await check.evaluate(() => window.httpCheck);
    assert.deepEqual(result.failures, []);
    assert.ok(result.passed > 0);
    const sent = site.rankingRequests.find((r) => r.body.startsWith('recieve='));
    assert.ok(sent, 'the submission reached the service');
    assert.equal(sent.body, 'recieve=1-Kim-5-');
    assert.equal(sent.contentType, '', 'no Content-Type: no preflight for another origin');
    await check.close();
  });
});
