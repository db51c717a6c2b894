// Renders the example crate's documentation in headless Chromium and checks
// what a reader gets from `corresponds`: the sentence that links the native
// manual page, no visible trace of the empty doc line, and rustdoc's search
// finding each wrapper under its native name.
//
// Expects the pages built by scripts/example.sh. Settings:
//   QUARVEL_DOCS_DIR       the rustdoc output (default example/target/doc)
//   QUARVEL_CHROMIUM       the browser executable (default: chromium on PATH)
//   QUARVEL_ARTIFACTS_DIR  where screenshots go (default target/artifacts)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const docsDir = path.resolve(process.env.QUARVEL_DOCS_DIR ?? path.join(repo, 'example/target/doc'));
const artifactsDir = path.resolve(process.env.QUARVEL_ARTIFACTS_DIR ?? path.join(repo, 'target/artifacts'));
const manualBase = 'https://www.quarvel.org/docs/manmaster/man3/';

// Wrappers whose page is checked: where rustdoc puts the item's docs, the
// wrapper's own doc comment as rendered, and the native name.
const annotated = [
  {
    page: 'widget/fn.version.html',
    docblock: '#main-content details.top-doc > .docblock',
    own: 'The version of the native library that these bindings follow, as (major, minor, patch).',
    native: 'widget_version',
  },
  {
    page: 'widget/struct.Widget.html',
    docblock: 'details:has(> summary [id="method.new"]) > .docblock',
    own: 'Makes a hidden panel with an empty label and no size.',
    native: 'widget_new',
  },
  {
    page: 'widget/struct.Widget.html',
    docblock: 'details:has(> summary [id="method.matches"]) > .docblock',
    own: 'Whether the name matches pattern, in which * stands for any run of characters. The native function is called match.',
    native: 'r#match',
  },
  {
    page: 'widget/struct.Widget.html',
    docblock: 'details:has(> summary [id="method.size"]) > .docblock',
    own: 'The widget\u2019s size. The native library comes from Z\u00fcrich and keeps its German name for this one.',
    native: 'widget_gr\u00f6\u00dfe',
  },
  {
    page: 'widget/struct.Widget.html',
    docblock: 'details:has(> summary > [id="impl-Display-for-Widget"]) details.method-toggle > .docblock',
    own: 'Writes the widget\u2019s name and label, such as ok: "OK".',
    native: 'widget_describe',
  },
];

// Native names typed into the search box, and the wrapper that must come
// first in the results, listed under the native name (the alias).
const searches = [
  { query: 'widget_new', href: 'widget/struct.Widget.html#method.new', path: 'widget::Widget::new' },
  { query: 'widget_version', href: 'widget/fn.version.html', path: 'widget::version' },
  { query: 'strlen', href: 'widget/fn.c_label_len.html', path: 'widget::c_label_len' },
  { query: 'r#match', href: 'widget/struct.Widget.html#method.matches', path: 'widget::Widget::matches' },
  { query: 'widget_gr\u00f6\u00dfe', href: 'widget/struct.Widget.html#method.size', path: 'widget::Widget::size' },
  {
    query: 'widget_describe',
    href: 'widget/struct.Widget.html#impl-Display-for-Widget/method.fmt',
    path: 'widget::Widget::fmt',
  },
];

// A native name that no wrapper carries: the search must not list anything,
// or the positive cases above would prove nothing.
const unknownNative = 'widget_destroy';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.json': 'application/json',
};

function serveDocs(root) {
  return http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://loopback').pathname);
    const file = path.join(root, urlPath.endsWith('/') ? `${urlPath}index.html` : urlPath);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'content-type': contentTypes[path.extname(file)] ?? 'application/octet-stream' });
      res.end(body);
    });
  });
}

function findChromium() {
  if (process.env.QUARVEL_CHROMIUM) return process.env.QUARVEL_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('chromium not found on PATH; set QUARVEL_CHROMIUM to its executable');
}

let server;
let base;
let profileDir;
let context;

before(async () => {
  assert.ok(
    fs.existsSync(path.join(docsDir, 'widget/index.html')),
    `no rendered docs in ${docsDir}; run scripts/example.sh first`,
  );
  fs.mkdirSync(artifactsDir, { recursive: true });
  server = serveDocs(docsDir);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;

  profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quarvel-chromium-'));
  context = await chromium.launchPersistentContext(profileDir, {
    executablePath: findChromium(),
    headless: true,
    // Chromium's sandbox cannot start as root; playwright adds --no-sandbox
    // unless the sandbox is asked for.
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    viewport: { width: 1100, height: 700 },
  });
  // The pages are local; nothing may leave the machine (the manual links
  // are only read, never followed).
  await context.route('**/*', (route) =>
    route.request().url().startsWith(base) ? route.continue() : route.abort(),
  );
});

after(async () => {
  await context?.close();
  if (profileDir) fs.rmSync(profileDir, { recursive: true, force: true });
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

async function openPage(page, relative) {
  const response = await page.goto(base + relative);
  assert.equal(response.status(), 200, `${relative} is served`);
}

describe('the page of an annotated wrapper', () => {
  for (const { page: relative, docblock, own, native } of annotated) {
    test(`${native}: links its manual page after the wrapper's own docs`, async () => {
      const page = await context.newPage();
      try {
        await openPage(page, relative);
        const block = page.locator(docblock);
        assert.equal(await block.count(), 1, `one docblock at ${docblock}`);

        // The empty doc line only separates paragraphs: the wrapper's own
        // text and the sentence, each a paragraph, and no other text.
        const children = await block.evaluate((el) =>
          [...el.children].map((child) => ({ tag: child.tagName, text: child.innerText })),
        );
        const sentence = `This corresponds to ${native}.`;
        assert.deepEqual(children, [
          { tag: 'P', text: own },
          { tag: 'P', text: sentence },
        ]);
        assert.equal(await block.innerText(), `${own}\n\n${sentence}`);

        const links = block.locator('p:last-child a');
        assert.equal(await links.count(), 1, 'the sentence holds one link');
        const target = `${manualBase}${native}.html`;
        // rustdoc writes non-ASCII bytes of a link percent-encoded; the
        // address is the same.
        assert.equal(await links.getAttribute('href'), encodeURI(target));
        assert.equal(await links.evaluate((a) => a.href), new URL(target).href);
        assert.equal(await links.evaluate((a) => a.innerHTML), `<code>${native}</code>`);
        await block.screenshot({ path: path.join(artifactsDir, artifactName('docs-page', native)) });
      } finally {
        await page.close();
      }
    });
  }
});

// Opens rustdoc's search box with its shortcut key, enters `query` and
// waits until rustdoc has shown the outcome for exactly that query. The text
// goes in as one input, like a paste: rustdoc searches 500 ms after the last
// input, so keystrokes slowed by a busy machine would run searches for
// parts of the name whose results could be read as the whole name's.
async function search(page, query) {
  await openPage(page, 'widget/fn.version.html');
  await page.keyboard.press('s');
  const input = page.locator('input.search-input');
  await input.waitFor({ state: 'visible' });
  assert.ok(await input.evaluate((el) => el === document.activeElement), 'the shortcut focuses the search box');
  await page.keyboard.insertText(query);
  // Results arrive tab by tab; each tab's count is filled in when it is done.
  await page.waitForFunction(
    (q) => {
      const counts = [...document.querySelectorAll('#search #search-tabs .count')];
      return (
        new URLSearchParams(location.search).get('search') === q &&
        counts.length > 0 &&
        counts.every((count) => /\(\d+\)/.test(count.textContent))
      );
    },
    query,
  );
  return page.locator('#search #results > .search-results.active > a');
}

// Screenshot file names keep ASCII letters, digits, `_` and `-`, and spell
// every other character as u + its code point.
function artifactName(prefix, name) {
  const safe = [...name].map((ch) => (/[A-Za-z0-9_-]/.test(ch) ? ch : `u${ch.codePointAt(0).toString(16)}`));
  return `${prefix}-${safe.join('')}.png`;
}

describe("rustdoc's search under the native name", () => {
  // Typed bare, as a reader would; and in quotes, rustdoc's exact-name
  // search, which shows the alias as the index holds it (for a bare query
  // rustdoc may show the typed text in place of a longer alias).
  for (const { query, href, path: itemPath } of searches) {
    for (const typed of [query, `"${query}"`]) {
      test(`typing ${typed} lists ${itemPath}`, async () => {
        const page = await context.newPage();
        try {
          const results = await search(page, typed);
          await page.screenshot({ path: path.join(artifactsDir, artifactName('docs-search', typed)) });
          assert.ok((await results.count()) >= 1, `results for ${typed}`);
          const first = results.first();
          assert.equal(await first.evaluate((a) => a.href), base + href);
          assert.equal(await first.locator('.alias > b').innerText(), query);
          const name = (await first.locator('.path').innerText()).replace(/\s+/g, ' ').trim();
          assert.equal(name, `${query} - see ${itemPath}`);
        } finally {
          await page.close();
        }
      });
    }
  }

  test(`${unknownNative}, which no wrapper names, lists nothing`, async () => {
    const page = await context.newPage();
    try {
      const results = await search(page, unknownNative);
      assert.equal(await results.count(), 0);
      assert.ok(await page.locator('#search #results > .search-failed.active').isVisible());
    } finally {
      await page.close();
    }
  });
});
