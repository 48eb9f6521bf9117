// The page side of the editor control (mail/gui/CKeditor): one TinyMCE instance over the text area
// "editor1". The program calls the functions of RelavoEditor; the page reports the user's requests
// and its own progress by numbered document titles, and keeps the program's copy of the content
// up to date over the web channel.
(function () {
  'use strict';

  var editor = null;
  var ready = false;
  var fullPage = false;
  var kept = null;

  window.custCommandIndex = 0;

  function post(key, value) {
    if (window.relavo) window.relavo.post(key, value);
  }

  // A request to the program: the kind and the page's running number, which all kinds share.
  function request(kind) {
    window.custCommandIndex += 1;
    document.title = kind + window.custCommandIndex;
  }

  function hex2(value) {
    var n = Math.min(255, parseInt(value, 10));
    return (n < 16 ? '0' : '') + n.toString(16);
  }

  // The HTML e-mail programs read best: picture sizes and paragraph alignment as attributes,
  // colours as #rrggbb.
  function shapeOutput(html) {
    var holder = document.createElement('template');
    holder.innerHTML = html;
    holder.content.querySelectorAll('[style]').forEach(function (element) {
      var style = element.getAttribute('style');
      if (element.tagName === 'IMG') {
        ['width', 'height'].forEach(function (name) {
          var size = new RegExp('(^|\\s)' + name + '\\s*:\\s*(\\d+)px;?', 'i');
          var found = style.match(size);
          if (found) {
            style = style.replace(size, '$1');
            element.setAttribute(name, found[2]);
          }
        });
      } else if (element.tagName === 'P') {
        var alignment = /(^|\s)text-align\s*:\s*(\w+);/i;
        var found = style.match(alignment);
        if (found) {
          style = style.replace(alignment, '$1');
          element.setAttribute('align', found[2]);
        }
      }
      style = style.replace(/rgb\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*\)/gi, function (all, r, g, b) {
        return '#' + hex2(r) + hex2(g) + hex2(b);
      });
      style = style.trim();
      if (style === '') element.removeAttribute('style');
      else element.setAttribute('style', style);
    });
    return holder.innerHTML;
  }

  function sendContent() {
    if (ready) post('html', shapeOutput(editor.getContent()));
  }

  var fontSizes = [];
  for (var px = 9; px <= 25; px += 1) fontSizes.push(px + 'px');

  var toolbars = {
    full: [
      'code print | template tags | cut copy paste pastetext | undo redo | searchreplace | selectall',
      'bold italic underline strikethrough subscript superscript | removeformat | numlist bullist | outdent indent' +
        ' | blockquote | alignleft aligncenter alignright alignjustify | ltr rtl | link unlink' +
        ' | image table hr emoticons charmap pagebreak',
      'styles blocks fontfamily fontsize | forecolor backcolor | fullscreen visualblocks | help'
    ],
    reduced: [
      'code',
      'bold italic underline | link unlink | custimage table hr emoticons charmap',
      'styles blocks fontfamily fontsize | forecolor'
    ]
  };

  // The editor commands that become requests to the program instead of running in the page.
  var requests = {
    full: { image: 'image', mceimage: 'image', link: 'link', mcelink: 'link', template: 'template', tags: 'tags' },
    reduced: { custimage: 'custimage', link: 'link', mcelink: 'link' }
  };

  function setup(instance) {
    editor = instance;
    var kind = fullPage ? 'full' : 'reduced';
    ['image', 'custimage', 'link', 'template', 'tags'].forEach(function (name) {
      editor.addCommand(name, function () {});
    });
    editor.addCommand('setTitleToFieldsButtonClicked', function () { request('FieldsButtonClicked'); });
    var button = function (name, options) { editor.ui.registry.addButton(name, options); };
    button('link', { icon: 'link', tooltip: 'Link einfügen', onAction: function () { editor.execCommand('link'); } });
    button('unlink', { icon: 'unlink', tooltip: 'Link entfernen', onAction: function () { editor.execCommand('unlink'); } });
    editor.addShortcut('Meta+K', 'Link einfügen', 'link');
    if (fullPage) {
      button('image', { icon: 'image', tooltip: 'Bild einfügen', onAction: function () { editor.execCommand('image'); } });
      button('template', { icon: 'template', tooltip: 'Vorlagen', onAction: function () { editor.execCommand('template'); } });
      button('tags', { text: 'Felder', tooltip: 'Feld einfügen', onAction: function () { editor.execCommand('setTitleToFieldsButtonClicked'); } });
    } else {
      button('custimage', { icon: 'image', tooltip: 'Bild einfügen', onAction: function () { editor.execCommand('custimage'); } });
    }
    editor.on('BeforeExecCommand', function (event) {
      var name = String(event.command).toLowerCase();
      if (fullPage) console.log(event.command);
      var kindOfRequest = requests[kind][name];
      if (kindOfRequest) {
        event.preventDefault();
        request(kindOfRequest);
      }
    });
    // Bold and italic stay "b" and "i", as mail programs have them, instead of "strong" and "em".
    editor.on('PreInit', function () {
      ['b', 'i'].forEach(function (name) {
        var rule = editor.schema.getElementRule(name);
        if (rule) delete rule.outputName;
      });
    });
    editor.on('init', start);
    editor.on('input change undo redo SetContent ExecCommand keyup', sendContent);
  }

  // Runs once the editor exists.
  function start() {
    var html = window.initHTML ? decodeURIComponent(window.initHTML) : (fullPage ? 'loading...' : '');
    // Set at once, so that the content is there when the program hears "init finished".
    editor.setContent(html);
    editor.undoManager.clear();
    document.title = 'init 2nd part';
    ready = true;
    editor.focus();
    sendContent();
    document.title = 'init finished';
  }

  window.RelavoEditor = {
    start: function (options) {
      fullPage = !!options.fullPage;
      if (!window.customername) window.customername = 'demo';
      window.filebrowserBrowseUrl = options.fileServer
        ? options.fileServer.replace(/\/+$/, '') + '/' + window.customername + '/elfinder-2.0-rc1/elfinder.html'
        : '';
      if (typeof relavoChannel === 'function') relavoChannel(sendContent);
      tinymce.init({
        selector: '#editor1',
        license_key: 'gpl',
        // The editor's own menus and dialogs in German, from the installed language pack.
        language: 'de',
        language_url: '/node_modules/tinymce-i18n/langs7/de.js',
        promotion: false,
        branding: false,
        menubar: false,
        statusbar: false,
        height: '100%',
        resize: false,
        browser_spellcheck: false,
        contextmenu: false,
        plugins: fullPage
          ? 'code lists table charmap emoticons pagebreak searchreplace visualblocks fullscreen directionality help'
          : 'code table charmap emoticons',
        // One line of groups that wraps where the view ends: no row stands half empty.
        toolbar: toolbars[kind()].join(' | '),
        // The signature page is small: the groups that do not fit slide out behind a button.
        toolbar_mode: fullPage ? 'wrap' : 'sliding',
        entity_encoding: 'raw',
        convert_fonts_to_spans: false,
        inline_styles: false,
        convert_urls: false,
        relative_urls: false,
        content_style: 'body { color: #000; background-color: #FFF; }',
        formats: {
          bold: { inline: 'b' },
          italic: { inline: 'i' },
          underline: { inline: 'u' },
          strikethrough: { inline: 'strike' },
          fontname: { inline: 'font', attributes: { face: '%value' } },
          fontsize: { inline: 'span', styles: { 'font-size': '%value' }, remove_similar: true },
          forecolor: { inline: 'font', attributes: { color: '%value' } },
          hilitecolor: { inline: 'font', styles: { 'background-color': '%value' } }
        },
        font_size_formats: fontSizes.join(' '),
        custom_colors: true,
        style_formats: [
          { title: 'Computercode', inline: 'code' },
          { title: 'Tastatureingabe', inline: 'kbd' },
          { title: 'Beispielausgabe', inline: 'samp' },
          { title: 'Variable', inline: 'var' },
          { title: 'Gelöschter Text', inline: 'del' },
          { title: 'Eingefügter Text', inline: 'ins' },
          { title: 'Zitiertes Werk', inline: 'cite' },
          { title: 'Zitat im Text', inline: 'q' }
        ],
        setup: setup
      });
    },

    // The content as HTML; undefined while the editor does not exist.
    getData: function () {
      return ready ? shapeOutput(editor.getContent()) : undefined;
    },
    getSelectedText: function () {
      return ready ? editor.selection.getContent({ format: 'text' }) : undefined;
    },
    insertHtml: function (html) {
      if (!ready) return undefined;
      editor.insertContent(html);
      sendContent();
      return 'ok';
    },
    execCommand: function (name) {
      if (!ready) return undefined;
      editor.execCommand(name);
      return 'ok';
    },
    storeCursorLocation: function () {
      if (!ready) return undefined;
      kept = editor.selection.getBookmark(2, true);
      return 'ok';
    },
    restoreCursorLocation: function () {
      if (!ready) return undefined;
      if (fullPage) editor.focus();
      if (kept) editor.selection.moveToBookmark(kept);
      return 'ok';
    },
    loadHTML: function (html) {
      setTimeout(function () { if (ready) editor.setContent(html); }, 10);
      return 'ok';
    }
  };

  function kind() { return fullPage ? 'full' : 'reduced'; }

  window.storeCursorLocation = window.RelavoEditor.storeCursorLocation;
  window.restoreCursorLocation = window.RelavoEditor.restoreCursorLocation;
  window.loadHTML = window.RelavoEditor.loadHTML;
})();
